/*
 * Checks a static Java call against its JNI signature and only then hands it to the installed
 * backend. The arguments fit when the signature parses, the counts match and each parameter is a
 * java.lang.String. Fitting or not, the call is then recorded with the backend and emitted to the
 * event log with its outcome.
 */
#include "platform/JavaBridge.h"

#include "platform/EventLog.h"
#include "platform/HostJavaBridge.h"
#include "platform/Log.h"

namespace gust {
namespace {

// One field type starting at `pos`; its length, or 0 when it is not a valid type.
size_t fieldTypeLength(std::string_view s, size_t pos, bool allowVoid) {
    size_t start = pos;
    while (pos < s.size() && s[pos] == '[') ++pos;
    if (pos >= s.size()) return 0;
    bool array = pos > start;
    char c = s[pos];
    // A class type runs to its semicolon and needs a name: "[Lx;" gives 4 (start 0, end 3), while
    // "L;" gives 0.
    if (c == 'L') {
        size_t end = s.find(';', pos);
        return end == std::string_view::npos || end == pos + 1 ? 0 : end + 1 - start;
    }
    if (std::string_view("ZBCSIJFD").find(c) != std::string_view::npos) return pos + 1 - start;
    // Void counts only as a plain return type, so "[V" is rejected.
    if (c == 'V' && allowVoid && !array) return 1;
    return 0;
}

constexpr std::string_view kJavaString = "Ljava/lang/String;";

bool argumentsFit(const JniSignature& sig, const std::vector<std::string>& args) {
    if (sig.params.size() != args.size()) return false;
    for (const auto& p : sig.params)
        if (p != kJavaString) return false;
    return true;
}

}  // namespace

// In "(Ljava/lang/String;I)V" the parameters start at 1 and take 18 and 1 characters, which puts
// ")" at 20 and "V" at 21. Then 21 + 1 equals the size of 22, so nothing trails the return type.
std::optional<JniSignature> parseJniSignature(std::string_view s) {
    if (s.empty() || s[0] != '(') return std::nullopt;
    JniSignature sig;
    size_t pos = 1;
    while (pos < s.size() && s[pos] != ')') {
        size_t n = fieldTypeLength(s, pos, false);
        if (n == 0) return std::nullopt;
        sig.params.emplace_back(s.substr(pos, n));
        pos += n;
    }
    if (pos >= s.size()) return std::nullopt;
    ++pos;
    size_t n = fieldTypeLength(s, pos, true);
    if (n == 0 || pos + n != s.size()) return std::nullopt;
    sig.returnType = s.substr(pos, n);
    return sig;
}

JavaBridge::JavaBridge() : backend_(std::make_unique<HostJavaBridge>()) {}

JavaBridge& JavaBridge::shared() {
    static JavaBridge bridge;
    return bridge;
}

// A null argument never leaves backend_ empty, so calls use it unchecked. The old backend is
// destroyed here, and references obtained from backend() end with it.
void JavaBridge::setBackend(std::unique_ptr<JavaBridgeBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HostJavaBridge>();
}

bool JavaBridge::callStaticMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature,
                                  const std::vector<std::string>& args) {
    JavaCall call{classPath, method, signature, args};
    auto sig = parseJniSignature(signature);
    bool made = false;
    if (sig && argumentsFit(*sig, args))
        made = backend_->invokeStatic(call);
    else
        log("JavaBridge: %s.%s not called: %zu argument(s) do not fit the signature %s",
            classPath.c_str(), method.c_str(), args.size(), signature.c_str());
    backend_->record(call, made);
    EventLog::emit("java", {{"class", classPath},
                            {"method", method},
                            {"sig", signature},
                            {"args", args},
                            {"made", made}});
    return made;
}

}  // namespace gust
