#pragma once
// Deterministic PNG output (no time or text chunks), written to a temporary file and renamed.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
// Writes bytes to path atomically; leaves an existing identical file untouched.
bool writeFile(const std::string& path, const void* data, size_t size);
bool writeFile(const std::string& path, const std::string& text);

}  // namespace assetgen
