#pragma once
// Running the Debian tools the pack is made with (espeak-ng, lame) and keeping what they made
// in a cache under a hash of what went in.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace assetgen {

// The first of these programs that exists and may be run; "" for none.
std::string findProgram(std::initializer_list<const char*> paths);
// Runs a program with these arguments (never through a shell), its output going to `stdoutTo`
// ("" for nowhere). True when it exits with 0.
bool run(const std::vector<std::string>& args, const std::string& stdoutTo);
// What `exe --version` (or the given flag) prints: a tool's version goes into every cache key,
// since another version makes other bytes.
std::string programVersion(const std::string& exe, const std::string& tmp,
                           const std::string& flag = "--version");

std::string readAll(const std::string& path);
uint64_t fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull);
std::string hex(uint64_t v);

}  // namespace assetgen
