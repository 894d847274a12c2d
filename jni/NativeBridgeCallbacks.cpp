// The native methods of the app's bridge class: the Java part's callbacks into the game.
#include <jni.h>

#include "platform/jni/JniBridge.h"

#include <string>

#include "demoClass.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_quenda_breezle_NativeBridge_ScaleMyView(JNIEnv* env, jclass,
                                                                        jstring pixels) {
    NativeCallbacks::ScaleMyView(gust::jniStringToUtf8(env, pixels));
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
