// The engine's native entries that the Java renderer and activity call: frames, touches, the
// back key, the lifecycle and the surface size. All on the renderer's (game) thread.
#include <jni.h>

#include "platform/jni/JniBridge.h"

#include <vector>

#include "AppDelegate.h"
#include "AppEntry.h"
#include "JavaDiagnostics.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "render/Image.h"

namespace {

// Android's KeyEvent.KEYCODE_BACK, compared with the raw code that Java passes to nativeKeyDown.
constexpr jint kKeyCodeBack = 4;

// The picture the surface shows, redrawn every frame.
gust::Image& framebuffer() {
    // Built on the first call and kept between frames, so nativeRender allocates pixels again only
    // when the frame size changes. A reference is returned because the caller assigns a new
    // picture in place.
    static gust::Image image;
    return image;
}

void touches(gust::TouchPhase phase, std::vector<gust::TouchPoint> points) {
    // Every touch entry passes through here, so a touch that arrives before the application exists
    // is dropped.
    if (!AppEntry::application()) return;
    gust::Director::getInstance()->getTouchDispatcher()->handleTouches(phase, points);
}

// Parallel arrays of ids and positions; a short array ends the set.
std::vector<gust::TouchPoint> pointsOf(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    std::vector<gust::TouchPoint> points;
    // JNI array calls must not get a null array, so one missing array yields an empty set, which
    // touches() still hands on.
    if (!ids || !xs || !ys) return points;
    // The shortest length bounds all three copies, so no region read runs past its array and
    // raises a Java exception. With 3 ids, 2 xs and 3 ys, n is 2 and the third id is dropped.
    jsize n =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> id(n);
    std::vector<jfloat> x(n), y(n);
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    for (jsize i = 0; i < n; ++i) points.push_back({id[i], x[i], y[i]});
    return points;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_gust_engine_GustActivity_nativeSetPaths(JNIEnv* env, jclass,
                                                                        jstring assets,
                                                                        jstring writable) {
    // Needs no application, unlike the frame and touch entries. The list passed holds the assets
    // folder alone.
    gust::FileUtils::shared().setSearchPaths({gust::jniStringToUtf8(env, assets)});
    std::string dir = gust::jniStringToUtf8(env, writable);
    // "/data/files" becomes "/data/files/", so that a file name can be appended directly. An empty
    // path stays empty; a slash added there would turn it into the root folder.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    gust::FileUtils::shared().setWritablePath(dir);
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeRender(JNIEnv*, jclass) {
    if (!AppEntry::application()) return;
    auto* director = gust::Director::getInstance();
    // The step runs before the drawing, so the picture shows the state this frame has just
    // reached.
    director->mainLoop();
    const gust::Size& frame = director->getFrameSize();
    gust::Image& image = framebuffer();
    // The director holds the size as floats, so both sides are compared as whole pixels. A size
    // set by nativeOnSurfaceChanged takes effect here, at the next frame.
    if (image.width() != int(frame.width) || image.height() != int(frame.height))
        image = gust::Image(int(frame.width), int(frame.height));
    director->render(image);
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    // Only tells the director the size; the picture itself is left to nativeRender.
    gust::Director::getInstance()->setFrameSize(float(width), float(height));
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                            jint id, jfloat x,
                                                                            jfloat y) {
    touches(gust::TouchPhase::Began, {{id, x, y}});
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                          jfloat x, jfloat y) {
    touches(gust::TouchPhase::Ended, {{id, x, y}});
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
    touches(gust::TouchPhase::Moved, pointsOf(env, ids, xs, ys));
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                             jintArray ids,
                                                                             jfloatArray xs,
                                                                             jfloatArray ys) {
    touches(gust::TouchPhase::Cancelled, pointsOf(env, ids, xs, ys));
}

// True when the engine took the key (the back key); other keys are the Java part's.
JNIEXPORT jboolean JNICALL Java_org_gust_engine_GustRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                           jint keyCode) {
    // A back key pressed before the application exists also returns false, which leaves it to
    // Java.
    if (keyCode != kKeyCodeBack || !AppEntry::application()) return JNI_FALSE;
    gust::Director::getInstance()->getTouchDispatcher()->handleBackKey();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeOnPause(JNIEnv*, jclass) {
    // A pause can come while there is no application yet, and then nothing is told.
    if (AppDelegate* app = AppEntry::application()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_org_gust_engine_GustRenderer_nativeOnResume(JNIEnv*, jclass) {
    AppDelegate* app = AppEntry::application();
    if (!app) return;
    // Done before the application is told, so its foreground code already sees the new language.
    jniglue::refreshDeviceLanguage();  // the device language may have changed meanwhile
    app->applicationWillEnterForeground();
}

}  // extern "C"
