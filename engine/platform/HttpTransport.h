#pragma once
// What performs the HTTP client's requests: libcurl on a worker thread natively, the browser's
// fetch() in the web build. The client copies each request into a job on the game thread; the
// transport never touches the request object (or any reference count) and hands back one
// result for every job it was given, abandoned ones included.
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gust {

class HttpRequest;

struct HttpJob {
    HttpRequest* request = nullptr;  // opaque to the transport
    std::string method;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    long timeoutMs = 0;
};

struct HttpResult {
    HttpRequest* request = nullptr;
    long code = 0;
    std::vector<char> body;
    std::string error;
    bool succeeded = false;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void submit(HttpJob job) = 0;
    // Every result finished since the last call.
    virtual std::deque<HttpResult> takeDone() = 0;
    // Aborts what is in flight (its results come back abandoned) and returns at once; later
    // submits are abandoned too.
    virtual void stop() = 0;
};

// The transport of this build.
std::unique_ptr<HttpTransport> makeHttpTransport();

// The result of a job that was never carried out.
inline HttpResult abandonedHttpResult(HttpRequest* request) {
    HttpResult r;
    r.request = request;
    r.error = "the HTTP client was shut down";
    return r;
}

}  // namespace gust
