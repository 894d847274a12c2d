/*
 * Starts helper programs, waits for them, and supplies the parts of a cache key: whole-file
 * reading, a 64-bit hash and its text form. programVersion() combines the first two: it sends the
 * program's output to a temporary file, reads that and deletes it.
 */
#include "Spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace assetgen {

std::string findProgram(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (access(p, X_OK) == 0) return p;
    return "";
}

bool run(const std::vector<std::string>& args, const std::string& stdoutTo) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    // argv points into the strings of a, so a must not change from here until the program has been
    // spawned.
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const char* out = stdoutTo.empty() ? "/dev/null" : stdoutTo.c_str();
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal counts as failed, just like one with a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string programVersion(const std::string& exe, const std::string& tmp,
                           const std::string& flag) {
    std::string v = run({exe, flag}, tmp) ? readAll(tmp) : "";
    std::remove(tmp.c_str());
    return v;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Passing an earlier hash as h continues it: fnv1a(b, fnv1a(a)) equals the hash of a followed by
// b. An empty string returns h unchanged.
uint64_t fnv1a(const std::string& s, uint64_t h) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string hex(uint64_t v) {
    char b[17];
    // Leading zeros keep the text at 16 digits, so 255 ends in "ff" after 14 zeros; the 17th byte
    // is the terminator.
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

}  // namespace assetgen
