// The web build's transport: the browser's fetch(). Everything runs on the page's one thread;
// a finished fetch calls back into the module, and the result waits in the queue until the game
// thread collects it at the start of a frame, as natively.
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/HttpTransport.h"

namespace gust {
namespace {

class FetchTransport;
FetchTransport* g_transport = nullptr;  // the one the page's callbacks reach

// Starts fetch number `id`; the outcome comes back through gust_http_done. Headers are
// "Name: value" lines joined by '\n'.
// clang-format off
EM_JS(void, gust_fetch_start, (int id, const char* method, const char* url, const char* headers,
                               const char* body, int bodySize, int timeoutMs), {
    const init = { method: UTF8ToString(method), headers: {}, cache: "no-store" };
    UTF8ToString(headers).split("\n").forEach(line => {
        const colon = line.indexOf(":");
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    });
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    const controller = new AbortController();
    init.signal = controller.signal;
    const timer = setTimeout(() => controller.abort(), timeoutMs > 0 ? timeoutMs : 10000);
    const finish = (status, bytes, error) => {
        clearTimeout(timer);
        const size = bytes ? bytes.length : 0;
        const ptr = size ? _malloc(size) : 0;
        if (ptr) HEAPU8.set(bytes, ptr);
        const errLen = lengthBytesUTF8(error) + 1;
        const errPtr = _malloc(errLen);
        stringToUTF8(error, errPtr, errLen);
        _gust_http_done(id, status, ptr, ptr ? size : 0, errPtr);
    };
    fetch(UTF8ToString(url), init)
        .then(response => response.arrayBuffer().then(
            buffer => finish(response.status, new Uint8Array(buffer), ""),
            e => finish(response.status, null, "reading the answer failed: " + e)))
        .catch(e => finish(0, null, controller.signal.aborted ? "timed out" : String(e)));
});
// clang-format on

class FetchTransport : public HttpTransport {
public:
    FetchTransport() { g_transport = this; }
    ~FetchTransport() override {
        stop();
        if (g_transport == this) g_transport = nullptr;
    }

    void submit(HttpJob job) override {
        if (stopped_) {
            done_.push_back(abandonedHttpResult(job.request));
            return;
        }
        int id = ++lastId_;
        std::string headers;
        for (const auto& h : job.headers) headers += h + "\n";
        const HttpJob& kept = inFlight_.emplace(id, std::move(job)).first->second;
        gust_fetch_start(id, kept.method.c_str(), kept.url.c_str(), headers.c_str(),
                         kept.body.data(), static_cast<int>(kept.body.size()),
                         static_cast<int>(kept.timeoutMs));
    }

    std::deque<HttpResult> takeDone() override {
        std::deque<HttpResult> out;
        out.swap(done_);
        return out;
    }

    // A fetch cannot be taken back from the page; what is in flight is abandoned here and its
    // late answer dropped.
    void stop() override {
        stopped_ = true;
        for (auto& [id, job] : inFlight_) done_.push_back(abandonedHttpResult(job.request));
        inFlight_.clear();
    }

    void finished(int id, int status, std::vector<char> body, std::string error) {
        auto it = inFlight_.find(id);
        if (it == inFlight_.end()) return;
        HttpResult r;
        r.request = it->second.request;
        r.code = status;
        r.body = std::move(body);
        r.succeeded = error.empty();
        r.error = std::move(error);
        inFlight_.erase(it);
        done_.push_back(std::move(r));
    }

private:
    std::map<int, HttpJob> inFlight_;
    std::deque<HttpResult> done_;
    int lastId_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace gust

extern "C" EMSCRIPTEN_KEEPALIVE void gust_http_done(int id, int status, char* body, int size,
                                                    char* error) {
    std::vector<char> bytes;
    if (body && size > 0) bytes.assign(body, body + size);
    std::string text = error ? error : "";
    std::free(body);
    std::free(error);
    if (gust::g_transport)
        gust::g_transport->finished(id, status, std::move(bytes), std::move(text));
}
