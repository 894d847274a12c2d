#pragma once
// What the Java bridge does underneath: the host bridge (HostJavaBridge) where there is no Java
// part, the JNI one (platform/jni/JniBridge) inside a Java VM.
#include <string>
#include <vector>

namespace gust {

struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<std::string> args;
};

class JavaBridgeBackend {
public:
    virtual ~JavaBridgeBackend() = default;
    // Only called with a call whose arguments fit its signature; true when the method was
    // found and called.
    virtual bool invokeStatic(const JavaCall& call) = 0;
    // Every call, made or not, after it was tried.
    virtual void record(const JavaCall& /*call*/, bool /*made*/) {}
    // Two-letter lower-case language code of the default locale ("fr"); "" when unknown.
    virtual std::string defaultLanguageCode() = 0;
};

}  // namespace gust
