// The native transport: libcurl's multi interface on one worker thread.
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <thread>

#include "platform/HttpTransport.h"

namespace gust {
namespace {

// One transfer in flight, owned by the worker thread.
struct Transfer {
    // libcurl reads the body from here during the transfer without copying it, so the job must
    // stay unchanged until the easy handle is gone.
    HttpJob job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> received;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. It must have left the
    // multi handle by then.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// libcurl calls this once per chunk, so the body grows piece by piece. Returning a number other
// than the bytes received would make it abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->received.insert(t->received.end(), data, data + size * count);
    return size * count;
}

void setMethod(Transfer& t) {
    const HttpJob& job = t.job;
    if (job.method == "GET") return;
    if (job.method == "POST") {
        curl_easy_setopt(t.easy, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, job.method.c_str());
    }
    // A DELETE without data goes out with no body, while POST and PUT set a size even when it is
    // 0. The size is explicit because the body may hold zero bytes. For PUT and DELETE, the custom
    // method name replaces the POST that setting these fields implies.
    if (job.method != "DELETE" || !job.body.empty()) {
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, job.body.data());
    }
}

// Returns null when no easy handle can be made. The error buffer and the write target are
// addresses inside the Transfer, so it lives on the heap and only its pointer moves.
std::unique_ptr<Transfer> makeTransfer(HttpJob job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->easy = curl_easy_init();
    if (!t->easy) return nullptr;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Timeouts must not rely on signals in a program with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    for (const auto& h : t->job.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    setMethod(*t);
    return t;
}

// Only the transfer itself is judged: a 404 arrives with CURLE_OK and so succeeds with code 404
// and its body. On failure, the detailed text in the error buffer is preferred to libcurl's
// general one for the code.
HttpResult finish(Transfer& t, CURLcode code) {
    HttpResult r;
    r.request = t.job.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.code);
    r.body = std::move(t.received);
    r.succeeded = code == CURLE_OK;
    if (!r.succeeded) r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    return r;
}

// The worker thread executes run() and alone owns the active transfers. Jobs go in and results
// come out through two queues under the mutex, and results appear in the order they finish, not
// the order of submission.
class CurlTransport : public HttpTransport {
public:
    std::mutex mutex;
    std::deque<HttpJob> incoming;  // guarded by mutex
    std::deque<HttpResult> done;   // guarded by mutex
    bool stopping = false;         // guarded by mutex
    CURLM* multi = nullptr;
    std::thread thread;

    CurlTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~CurlTransport() override { stop(); }

    void stop() override {
        if (!multi) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short the worker's wait, which can last 1000 ms. The join must come before the
        // cleanup, as the worker uses the multi handle until it returns.
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }

    void submit(HttpJob job) override {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    void run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        while (startIncoming(active)) {
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished(active);
            // Sleeps until a socket is ready, a transfer's timer is due, or send()/stop() wakes us.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off midway still owe a result, so each gets an abandoned one.
        std::lock_guard lock(mutex);
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            done.push_back(abandonedHttpResult(t->job.request));
        }
    }

    // False once we are asked to stop.
    bool startIncoming(std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        std::deque<HttpJob> jobs;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                for (auto& job : incoming) done.push_back(abandonedHttpResult(job.request));
                incoming.clear();
                return false;
            }
            // Taking the whole queue at once keeps the lock short, so submit() need not wait while
            // easy handles are set up.
            jobs.swap(incoming);
        }
        for (auto& job : jobs) {
            HttpRequest* request = job.request;
            auto t = makeTransfer(std::move(job));
            if (!t || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResult r = abandonedHttpResult(request);
                r.error = "the transfer could not be started";
                std::lock_guard lock(mutex);
                done.push_back(std::move(r));
                continue;
            }
            active.emplace(t->easy, std::move(t));
        }
        return true;
    }

    void collectFinished(std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            // The message is read before the handle is removed, because removal invalidates it.
            // The handle in turn leaves the multi handle before erase() destroys it.
            HttpResult r = finish(*it->second, msg->data.result);
            curl_multi_remove_handle(multi, it->first);
            active.erase(it);
            std::lock_guard lock(mutex);
            done.push_back(std::move(r));
        }
    }

    std::deque<HttpResult> takeDone() override {
        std::lock_guard lock(mutex);
        std::deque<HttpResult> out;
        out.swap(done);
        return out;
    }
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace gust
