#include "HostOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {

bool parseWindowSize(const std::string& s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

bool walkOptions(int argc, char** argv, const char* program, const std::set<std::string>& flags,
                 UsagePrinter usage, const OptionTaker& take, int& exitCode) {
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h" || a == "--version") {
            if (a == "--version")
                std::printf("%s %s\n", program, programVersion());
            else
                usage(stdout);
            std::fflush(stdout);
            exitCode = 0;
            return false;
        }
        if (flags.count(a)) {
            if (!take(a, "")) return false;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", program, a.c_str());
            usage(stderr);
            return false;
        }
        std::string v = argv[++i];
        if (!take(a, v)) return false;
    }
    return true;
}

const char* programVersion() {
    return BREEZLE_VERSION;
}

void resolveFolders(CommonOptions& o) {
    for (std::string* folder : {&o.assets, &o.data}) {
        if (folder->empty() || (*folder)[0] == '/') continue;
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
        if (!ec) *folder = absolute.lexically_normal().string();
    }
}

OptionResult parseCommonOption(const char* program, const std::string& a, const std::string& v,
                               CommonOptions& o) {
    if (a == "--assets")
        o.assets = v;
    else if (a == "--data")
        o.data = v;
    else if (a == "--lang")
        o.lang = v;
    else if (a == "--analytics-url")
        o.analyticsUrl = v;
    else if (a == "--seed") {
        char* end = nullptr;
        unsigned long s = std::strtoul(v.c_str(), &end, 10);
        if (*end || v.empty() || v[0] == '-') {
            std::fprintf(stderr, "%s: --seed takes a whole number\n", program);
            return OptionResult::Bad;
        }
        o.seed = static_cast<unsigned>(s);
    } else if (a == "--window") {
        if (!parseWindowSize(v, o.windowWidth, o.windowHeight)) {
            std::fprintf(stderr, "%s: --window takes WIDTHxHEIGHT (16 to 8192)\n", program);
            return OptionResult::Bad;
        }
    } else {
        return OptionResult::NotCommon;
    }
    return OptionResult::Taken;
}

}  // namespace host
