package com.quenda.breezle;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The bridge class: the game's callbacks from Java and the share request to Java. */
public class NativeBridge {
    public static final List<String> shared = Collections.synchronizedList(new ArrayList<>());

    public static native void ScaleMyView(String pixels);
    public static native void saveShareCallback();
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();

    public static void SaveImageAndroidJNI(String fileName) {
        shared.add(fileName);
    }
}
