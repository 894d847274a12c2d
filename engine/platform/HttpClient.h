#pragma once
// Asynchronous HTTP. Requests are performed by the build's transport (libcurl on one worker
// thread natively, the browser's fetch() in the web build); their completions wait in a queue until
// the game thread collects them with dispatchCompletions() at the start of a frame, so callbacks
// always run on the game thread. Each request is retained from send() until its callback has run.
#include <atomic>
#include <chrono>
#include <memory>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

namespace gust {

class HttpTransport;

class HttpClient {
public:
    static HttpClient& shared();
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // For requests sent from now on: the whole exchange (connect included) may take this long.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds getTimeout() const { return timeout_; }

    void send(HttpRequest* request);
    // Runs the callbacks of every request finished since the last call. Game thread only.
    void dispatchCompletions();
    // Sent and not yet delivered.
    size_t pendingCount() const { return pending_; }

    // Aborts what is in flight, joins the worker and releases every undelivered request without
    // running its callback. Returns at once even when a server never answers. Later sends are
    // refused.
    void shutdown();

private:
    std::unique_ptr<HttpTransport> transport_;
    std::chrono::milliseconds timeout_{10'000};
    std::atomic<size_t> pending_{0};
    bool shutDown_ = false;
};

}  // namespace gust
