/*
 * Carries log lines, events and message boxes from the engine to static methods of the Java
 * activity. Installation keeps the VM, the activity class and its method ids in file-level
 * variables, then registers sinks that send their text through one shared forwarding function. It
 * must run before anything can be forwarded, and a missing class ends it before any sink or the
 * message box backend is set.
 */
#include "JavaDiagnostics.h"

#include <memory>
#include <string>

#include "core/Application.h"
#include "platform/EngineJavaClasses.h"
#include "platform/EventLog.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/jni/JniBridge.h"
#include "platform/MessageBox.h"

namespace jniglue {
namespace {

JavaVM* theVm = nullptr;
jclass activityClass = nullptr;  // a global reference
jmethodID onNativeLog = nullptr;
jmethodID onNativeEvent = nullptr;
// A forward that logs (an exception, say) must not forward again.
thread_local bool forwarding = false;

// GetEnv succeeds only on a thread already attached to the VM; on any other thread the result is
// null and forward() drops its text.
JNIEnv* currentEnv() {
    JNIEnv* env = nullptr;
    if (!theVm || theVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK)
        return nullptr;
    return env;
}

void forward(jmethodID method, const std::string& text) {
    if (forwarding || !method) return;
    JNIEnv* env = currentEnv();
    if (!env) return;
    forwarding = true;
    if (jstring s = gust::jniNewString(env, text)) {
        env->CallStaticVoidMethod(activityClass, method, s);
        // Freed at once, since many lines may be logged during one native call and local
        // references would pile up until it returns.
        env->DeleteLocalRef(s);
    }
    // An exception thrown by the Java method must not stay pending, because most JNI calls are not
    // allowed until it is cleared.
    if (env->ExceptionCheck()) env->ExceptionClear();
    forwarding = false;
}

jmethodID findStatic(JNIEnv* env, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(activityClass, name, signature);
    // A method the activity lacks leaves NoSuchMethodError pending; it is cleared and the null id
    // tells the caller to add no sink.
    if (env->ExceptionCheck()) env->ExceptionClear();
    return id;
}

// Message boxes as the activity's own dialog.
class JavaMessageBox : public gust::MessageBoxBackend {
public:
    void present(const std::string& title, const std::string& text) override {
        gust::JavaBridge::shared().callStaticMethod(gust::kEngineActivityClass, "showMessageBox",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V",
                                                    {title, text});
    }
};

}  // namespace

void installJavaDiagnostics(JavaVM* vm) {
    theVm = vm;
    JNIEnv* env = currentEnv();
    if (!env) return;
    jclass local = env->FindClass(gust::kEngineActivityClass);
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (!local) return;
    // The local reference ends with this native call, while the sinks use the class later and from
    // other threads.
    activityClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    onNativeLog = findStatic(env, "onNativeLog", "(Ljava/lang/String;)V");
    onNativeEvent = findStatic(env, "onNativeEvent", "(Ljava/lang/String;)V");
    if (onNativeLog)
        gust::Log::addSink([](const std::string& line) { forward(onNativeLog, line); });
    if (onNativeEvent)
        gust::EventLog::addSink([](const gust::Json& e) {
            forward(onNativeEvent, e.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        });
    gust::MessageBox::shared().setBackend(std::make_unique<JavaMessageBox>());
}

void refreshDeviceLanguage() {
    std::string code = gust::JavaBridge::shared().defaultLanguageCode();
    gust::Application::setDeviceLanguageCode(code.empty() ? "en" : code);
}

}  // namespace jniglue
