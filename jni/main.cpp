// The library's entry points: loading into the Java VM and the renderer's start.
#include <jni.h>

#include "AppEntry.h"
#include "JavaDiagnostics.h"
#include "core/Application.h"
#include "platform/JavaBridge.h"
#include "platform/jni/JniBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    gust::JniBridge::install(vm);
    jniglue::installJavaDiagnostics(vm);
    return JNI_VERSION_1_4;
}

// Called by the renderer each time the drawing surface is created.
extern "C" JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeInit(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    if (!AppEntry::application()) jniglue::refreshDeviceLanguage();
    AppEntry::rendererInit(width, height);
}
