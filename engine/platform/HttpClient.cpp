#include "platform/HttpClient.h"

#include "platform/EventLog.h"
#include "platform/HttpTransport.h"
#include "platform/Log.h"

namespace gust {

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() = default;

// At process exit the game world may already be gone, so undelivered requests (and the targets
// they hold) are left alone here; shutdown() on the game thread releases them.
HttpClient::~HttpClient() {
    if (transport_) transport_->stop();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (shutDown_) {
        log("HttpClient: %s not sent: the client has been shut down", request->getUrl().c_str());
        return;
    }
    EventLog::emit("http", {{"method", request->methodName()},
                            {"url", request->getUrl()},
                            {"tag", request->getTag()}});
    if (!transport_) transport_ = makeHttpTransport();
    request->retain();
    ++pending_;
    transport_->submit(HttpJob{request, request->methodName(), request->getUrl(),
                               request->getHeaders(), request->getRequestData(),
                               long(timeout_.count())});
}

void HttpClient::dispatchCompletions() {
    if (!transport_) return;
    for (HttpResult& r : transport_->takeDone()) {
        HttpResponse response(r.request);
        response.code_ = r.code;
        response.body_ = std::move(r.body);
        response.error_ = std::move(r.error);
        response.succeeded_ = r.succeeded;
        EventLog::emit(
            "http-done",
            {{"tag", r.request->getTag()}, {"status", r.code}, {"failed", !r.succeeded}});
        if (const auto& callback = r.request->getCallback()) callback(this, &response);
        --pending_;
        r.request->release();  // the reference send() took; the response still holds one
    }
}

void HttpClient::shutdown() {
    shutDown_ = true;
    if (!transport_) return;
    transport_->stop();
    for (HttpResult& r : transport_->takeDone()) {
        --pending_;
        r.request->release();
    }
}

}  // namespace gust
