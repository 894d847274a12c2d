#pragma once
// The Java bridge inside a real Java VM. The library's load entry hands the VM over with
// install(); from then on calls attach the calling thread when it is not attached yet (and
// detach it when the thread ends), and every Java string or object made for a call is released
// right after it. Needs the JDK's <jni.h> on the include path.
#include <jni.h>

#include <string>

#include "platform/JavaBridgeBackend.h"

namespace gust {

// A Java string as UTF-8. Read as UTF-16, so characters outside the basic plane and NULs come
// through intact (the VM's own "modified UTF-8" would mangle them); unpaired surrogates become
// U+FFFD. Null gives "".
std::string jniStringToUtf8(JNIEnv* env, jstring s);
// A new local Java string from UTF-8 text (bytes that are not UTF-8 become U+FFFD). Made
// through UTF-16, because the VM may abort on text that is not its own modified UTF-8.
jstring jniNewString(JNIEnv* env, const std::string& text);

class JniBridge : public JavaBridgeBackend {
public:
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}

    // Makes a JniBridge over `vm` the shared bridge's backend.
    static void install(JavaVM* vm);
    JavaVM* vm() const { return vm_; }
    // The calling thread's environment; null when the thread cannot be attached.
    JNIEnv* env();

    std::string defaultLanguageCode() override;
    bool invokeStatic(const JavaCall& call) override;

private:
    JavaVM* vm_;
};

}  // namespace gust
