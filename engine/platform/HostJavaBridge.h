#pragma once
// The Java bridge of hosts without a Java part (headless, desktop, tests): every call is kept,
// and a host may handle calls by method name (the desktop host does something sensible for
// sharing). Methods can be marked missing to play a failed look-up.
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/JavaBridgeBackend.h"

namespace gust {

class HostJavaBridge : public JavaBridgeBackend {
public:
    using Handler = std::function<void(const JavaCall& call)>;
    // A handler that may fail: false counts the call as not made, like a Java method that
    // threw.
    using CheckedHandler = std::function<bool(const JavaCall& call)>;

    void setHandler(const std::string& method, Handler handler);  // empty handler removes
    void setCheckedHandler(const std::string& method, CheckedHandler handler);
    void setMissing(const std::string& classPath, const std::string& method, bool missing = true);
    void setLanguageCode(std::string code) { languageCode_ = std::move(code); }
    std::string defaultLanguageCode() override { return languageCode_; }

    struct Record {
        JavaCall call;
        bool made = false;
    };
    const std::vector<Record>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    bool invokeStatic(const JavaCall& call) override;
    void record(const JavaCall& call, bool made) override { calls_.push_back({call, made}); }

private:
    std::map<std::string, CheckedHandler> handlers_;
    std::set<std::pair<std::string, std::string>> missing_;
    std::vector<Record> calls_;
    std::string languageCode_ = "en";
};

}  // namespace gust
