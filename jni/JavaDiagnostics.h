#pragma once
// What the native side tells the Java part besides the game's own calls: the engine's log
// lines and events, for a Java class that asks for them, and message boxes.
#include <jni.h>

namespace jniglue {

// Forwards log lines to GustActivity.onNativeLog(String) and events (as JSON text) to
// GustActivity.onNativeEvent(String) when the activity declares them; message boxes go to
// GustActivity.showMessageBox(String, String).
void installJavaDiagnostics(JavaVM* vm);

// Takes the device language from the Java part's default locale.
void refreshDeviceLanguage();

}  // namespace jniglue
