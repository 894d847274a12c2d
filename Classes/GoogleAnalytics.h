#pragma once
// The screen-view reporter: an invisible layer that a screen adds to itself and asks once to
// send the screen's name as an app-view hit over HTTP. The request keeps the layer alive until
// its answer has been handled; a failed request is only logged.
#include <string>

#include "core/Layer.h"

namespace gust {
class HttpClient;
class HttpResponse;
}  // namespace gust

class GoogleAnalytics : public gust::Layer {
public:
    static GoogleAnalytics* create();
    bool init() override;
    void createActor();

    // Builds the hit for `screenName`, hands it to the HTTP client and returns at once.
    void call_google_analytics(const std::string& screenName);
    void onHttpRequestCompleted(gust::HttpClient* sender, gust::HttpResponse* response);

    // The hit's full URL for a screen.
    static std::string hitUrl(const std::string& screenName);

    // The collection endpoint ("http://host[:port]") comes from the build; hosts may point it
    // elsewhere (a loopback server in tests). Empty: no hit is sent.
    static void setEndpoint(const std::string& endpoint);
    static const std::string& endpoint();
    static const char* trackingId();
};
