package org.gust.engine;

/** The engine's renderer: the native side's frame, input and lifecycle entries. */
public class GustRenderer {
    public static final int KEYCODE_BACK = 4;

    /** Each time the drawing surface is created, with its size in pixels. */
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnSurfaceChanged(int width, int height);
    /** Window pixels, y down. */
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** True when the engine took the key. */
    public static native boolean nativeKeyDown(int keyCode);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
