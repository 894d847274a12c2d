#pragma once
// Base64 as property lists and similar text formats carry binary data: whitespace and line
// breaks between the characters are skipped, padding is optional.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gust {

// nullopt when the text holds a character outside the alphabet or a dangling last character.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

}  // namespace gust
