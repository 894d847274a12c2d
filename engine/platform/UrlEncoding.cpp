#include "platform/UrlEncoding.h"

#include <curl/curl.h>

#include <climits>
#include <memory>

namespace gust {

std::string urlEncode(std::string_view value) {
    if (value.empty() || value.size() > INT_MAX) return {};
    // curl_easy_escape needs no handle in libcurl 7.82 and later.
    std::unique_ptr<char, void (*)(void*)> escaped(
        curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())), curl_free);
    return escaped ? std::string(escaped.get()) : std::string{};
}

}  // namespace gust
