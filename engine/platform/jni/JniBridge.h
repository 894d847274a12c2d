#pragma once
// The Java bridge inside a real Java VM. The library's load entry hands the VM over with
// install(); from then on calls attach the calling thread when it is not attached yet (and
// detach it when the thread ends), and every Java string or object made for a call is released
// right after it. Needs the JDK's <jni.h> on the include path.
#include <jni.h>

#include "platform/JavaBridge.h"

namespace gust {

class JniBridge : public JavaBridge {
public:
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}

    // Makes a JniBridge over `vm` the shared bridge.
    static void install(JavaVM* vm);
    JavaVM* vm() const { return vm_; }
    // The calling thread's environment; null when the thread cannot be attached.
    JNIEnv* env();

    std::string defaultLanguageCode() override;

protected:
    bool invokeStatic(const JavaCall& call) override;

private:
    JavaVM* vm_;
};

}  // namespace gust
