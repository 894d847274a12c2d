package com.quenda.breezle;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The bridge class: the game's callbacks from Java the share and gallery requests to Java. */
public class NativeBridge {
    public static final List<String> shared = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> gallery = Collections.synchronizedList(new ArrayList<>());

    public static native void ScaleMyView(String pixels);
    public static native void saveShareCallback();
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();

    public static void SaveImageAndroidJNI(String fileName) {
        shared.add(fileName);
    }

    public static void saveToGallry(String filePath) {
        gallery.add(filePath);
    }
}
