#pragma once
// What came back for a request. `isSucceed()` is false when no HTTP answer arrived at all
// (no connection, timeout, shut down); an answer with any status code, 404 included, succeeded
// as a transfer and carries its code and body.
#include <string>
#include <vector>

#include "platform/HttpRequest.h"

namespace gust {

class HttpResponse {
public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    long getResponseCode() const { return code_; }  // 0 when there was no answer
    const std::vector<char>& getResponseData() const { return body_; }
    const std::string& getErrorBuffer() const { return error_; }  // "" on success
    bool isSucceed() const { return succeeded_; }

private:
    friend class HttpClient;
    RefPtr<HttpRequest> request_;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
    bool succeeded_ = false;
};

}  // namespace gust
