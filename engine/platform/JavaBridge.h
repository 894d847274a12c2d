#pragma once
// Calls into the app's Java part: static methods found by class path ("com/example/App"),
// method name and JNI signature, taking Java strings or nothing; their results are dropped.
// A class or method that cannot be found skips the call quietly and reports false. Every call
// is sent to the event log as {"ev":"java","class":..,"method":..,"sig":..,"args":[..],"made":..}.
// The shared bridge is a host bridge until a JNI one is installed at library load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gust {

struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<std::string> args;
};

// "(Ljava/lang/String;I)V" as parameter types {"Ljava/lang/String;", "I"} and return type "V".
struct JniSignature {
    std::vector<std::string> params;
    std::string returnType;
};
std::optional<JniSignature> parseJniSignature(std::string_view signature);

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    static JavaBridge& shared();
    static void setShared(std::unique_ptr<JavaBridge> bridge);  // nullptr: a fresh host bridge

    // True when the method was found and called. The arguments must match the signature's
    // parameters, which may only be java.lang.String.
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& args = {});

    // Two-letter lower-case language code of the default locale ("fr"); "" when unknown.
    virtual std::string defaultLanguageCode() = 0;

protected:
    // Only called with a call whose arguments fit its signature.
    virtual bool invokeStatic(const JavaCall& call) = 0;
    virtual void record(const JavaCall&, bool /*made*/) {}
};

}  // namespace gust
