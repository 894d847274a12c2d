// The native methods of the app's bridge class: the Java part's callbacks into the game.
#include <jni.h>

#include <string>

#include "demoClass.h"

namespace {
std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return "";
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_quenda_breezle_NativeBridge_ScaleMyView(JNIEnv* env, jclass,
                                                                        jstring pixels) {
    NativeCallbacks::ScaleMyView(fromJava(env, pixels));
}

JNIEXPORT void JNICALL Java_com_quenda_breezle_NativeBridge_saveShareCallback(JNIEnv*, jclass) {
    NativeCallbacks::saveShareCallback();
}

JNIEXPORT void JNICALL Java_com_quenda_breezle_NativeBridge_isAdColonyAdAvailable(JNIEnv*, jclass) {
    NativeCallbacks::isAdColonyAdAvailable();
}

JNIEXPORT void JNICALL Java_com_quenda_breezle_NativeBridge_AdColonyVideoShown(JNIEnv*, jclass) {
    NativeCallbacks::AdColonyVideoShown();
}

}  // extern "C"
