#pragma once
// Calls into the app's Java part: static methods found by class path ("com/example/App"),
// method name and JNI signature, taking Java strings or nothing; their results are dropped.
// A class or method that cannot be found skips the call quietly and reports false. Every call
// is sent to the event log as {"ev":"java","class":..,"method":..,"sig":..,"args":[..],"made":..}.
// The bridge runs over a host backend until a JNI one is installed at library load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JavaBridgeBackend.h"

namespace gust {

// "(Ljava/lang/String;I)V" as parameter types {"Ljava/lang/String;", "I"} and return type "V".
struct JniSignature {
    std::vector<std::string> params;
    std::string returnType;
};
std::optional<JniSignature> parseJniSignature(std::string_view signature);

class JavaBridge {
public:
    static JavaBridge& shared();
    // nullptr: a fresh host backend (HostJavaBridge).
    void setBackend(std::unique_ptr<JavaBridgeBackend> backend);
    JavaBridgeBackend& backend() { return *backend_; }

    // True when the method was found and called. The arguments must match the signature's
    // parameters, which may only be java.lang.String.
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& args = {});

    // Two-letter lower-case language code of the default locale ("fr"); "" when unknown.
    std::string defaultLanguageCode() { return backend_->defaultLanguageCode(); }

private:
    JavaBridge();
    std::unique_ptr<JavaBridgeBackend> backend_;
};

}  // namespace gust
