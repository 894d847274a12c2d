/*
 * Sends a screen name to the collection endpoint as an HTTP GET and logs what came back.
 * call_google_analytics stops early when no endpoint is set; otherwise it takes the address from
 * hitUrl, hands the request to the shared client, and onHttpRequestCompleted runs when the answer
 * arrives. The endpoint is one string shared by the whole program, so a change made through
 * setEndpoint affects just the hits built after it.
 */
#include "GoogleAnalytics.h"

#include <cstdio>
#include <utility>

#include "core/Director.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/UrlEncoding.h"

#ifndef BREEZLE_ANALYTICS_ENDPOINT
#define BREEZLE_ANALYTICS_ENDPOINT ""
#endif
#ifndef BREEZLE_ANALYTICS_TRACKING_ID
#define BREEZLE_ANALYTICS_TRACKING_ID "UA-00000000-0"
#endif

namespace {
constexpr const char* kAppName = "Breezle";
constexpr const char* kAppId = "com.quenda.breezle";
constexpr const char* kAppVersion = "1.0.0";
constexpr const char* kRequestTag = "POST test1";

// The string is built on the first call, so setEndpoint works even from another file's static
// initialiser. Setter and getter share it through this reference.
std::string& endpointSetting() {
    static std::string endpoint = BREEZLE_ANALYTICS_ENDPOINT;
    return endpoint;
}

std::string screenResolution() {
    // The casts drop fractions: a window of 1024.0 by 768.5 gives "1024x768".
    const gust::Size& win = gust::Director::getInstance()->getWinSize();
    return std::to_string(static_cast<int>(win.width)) + "x" +
           std::to_string(static_cast<int>(win.height));
}
}  // namespace

GoogleAnalytics* GoogleAnalytics::create() {
    return gust::createAutoreleased<GoogleAnalytics>();
}

bool GoogleAnalytics::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    createActor();
    return true;
}

void GoogleAnalytics::createActor() {}

void GoogleAnalytics::setEndpoint(const std::string& endpoint) {
    endpointSetting() = endpoint;
}
const std::string& GoogleAnalytics::endpoint() {
    return endpointSetting();
}
const char* GoogleAnalytics::trackingId() {
    return BREEZLE_ANALYTICS_TRACKING_ID;
}

std::string GoogleAnalytics::hitUrl(const std::string& screenName) {
    const std::string tid = trackingId();
    const std::pair<const char*, std::string> query[] = {
        {"v", "1"},
        {"ul", "en-us"},
        {"t", "appview"},
        {"sr", screenResolution()},
        {"an", kAppName},
        {"a", "448166238"},
        {"tid", tid},
        {"aid", kAppId},
        {"cid", kAppName + tid},
        {"_u", ".sB"},
        {"av", kAppVersion},
        {"_v", "ma1b3"},
        {"cd", screenName},
        {"qt", "2500"},
        {"z", "185"},
    };
    // A copy, so that trimming leaves the stored setting alone. Trailing slashes go first:
    // "host//" becomes "host/collect".
    std::string base = endpoint();
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string url = base + "/collect";
    char separator = '?';
    for (const auto& [name, value] : query) {
        url += separator;
        url += name;
        url += '=';
        // Only the values are encoded, so a space or '&' in a screen name cannot split the query;
        // the names are plain literals.
        url += gust::urlEncode(value);
        separator = '&';
    }
    return url;
}

void GoogleAnalytics::call_google_analytics(const std::string& screenName) {
    if (endpoint().empty()) {
        gust::log("Analytics: no endpoint in this build; \"%s\" not sent", screenName.c_str());
        return;
    }
    auto* request = new gust::HttpRequest();
    request->setRequestType(gust::HttpRequest::Type::Get);
    request->setUrl(hitUrl(screenName));
    request->setTag(kRequestTag);
    request->setResponseCallback(this, &GoogleAnalytics::onHttpRequestCompleted);
    gust::HttpClient::shared().send(request);
    // Gives up the reference that new created; the request must not be used here afterwards.
    request->release();
}

void GoogleAnalytics::onHttpRequestCompleted(gust::HttpClient*, gust::HttpResponse* response) {
    if (!response) return;
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty()) gust::log("%s completed", tag.c_str());
    const long code = response->getResponseCode();
    char status[64];
    // snprintf cuts a long tag to fit the 64 bytes, terminator included.
    std::snprintf(status, sizeof status, "HTTP Status Code: %ld, tag = %s", code, tag.c_str());
    gust::log("response code: %ld", code);
    gust::log("response code: %s", status);
    if (code == 200) gust::log("Success. Thank You");
    // Success is judged by the client, apart from the check for 200 above.
    if (!response->isSucceed()) {
        gust::log("response failed");
        gust::log("error buffer: %s", response->getErrorBuffer().c_str());
        return;
    }
    const std::vector<char>& body = response->getResponseData();
    std::fputs("Http Test, dump data: ", stdout);
    // Written by length, because the body has no terminating zero and may hold zero bytes.
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
