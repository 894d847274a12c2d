#pragma once
// Percent-encoding of query values: every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") becomes "%XX" (upper-case hex).
#include <string>
#include <string_view>

namespace gust {

std::string urlEncode(std::string_view value);

}  // namespace gust
