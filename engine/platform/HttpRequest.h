/*
 * Gathers one request through plain setters: method, URL, headers, body and tag, plus the callback
 * and the object it is for. Values are stored unchecked, and a fresh request is a GET with no
 * headers, body or target. Target and callback are set together, and the reference taken on the
 * target lasts until another one replaces it or the request is destroyed.
 */
#pragma once
// One HTTP request as the game builds it. It is a Ref: the client keeps it (and the request
// keeps its target) until the completion has been delivered on the game thread.
#include <functional>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace gust {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete };

    HttpRequest() = default;
    ~HttpRequest() override { setTarget(nullptr); }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    const char* methodName() const;

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }

    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setRequestData(const char* data, size_t size) { body_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return body_; }

    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // The target stays alive (retained) until the callback has run.
    void setResponseCallback(Ref* target, HttpResponseCallback callback) {
        setTarget(target);
        callback_ = std::move(callback);
    }
    // The pointer captured by the lambda holds no reference of its own; the one taken by the other
    // overload keeps it valid. The target must not be null here, since the lambda calls through
    // it.
    template <class T>
    void setResponseCallback(T* target, void (T::*method)(HttpClient*, HttpResponse*)) {
        setResponseCallback(
            target, [target, method](HttpClient* c, HttpResponse* r) { (target->*method)(c, r); });
    }
    Ref* getTarget() const { return target_; }
    const HttpResponseCallback& getCallback() const { return callback_; }

private:
    // The new target is retained before the old one is released, so setting the same object again
    // cannot drop its last reference: a count of 1 goes to 2 and back to 1.
    void setTarget(Ref* target) {
        if (target) target->retain();
        if (target_) target_->release();
        target_ = target;
    }

    Type type_ = Type::Get;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> body_;
    std::string tag_;
    Ref* target_ = nullptr;
    HttpResponseCallback callback_;
};

inline const char* HttpRequest::methodName() const {
    switch (type_) {
        case Type::Get:
            return "GET";
        case Type::Post:
            return "POST";
        case Type::Put:
            return "PUT";
        case Type::Delete:
            return "DELETE";
    }
    return "GET";
}

}  // namespace gust
