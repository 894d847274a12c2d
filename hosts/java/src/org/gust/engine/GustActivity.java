package org.gust.engine;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * The engine's activity as the test harness plays it: what the native side asks of it is
 * recorded, and the engine's log lines and events are kept for the checks.
 */
public class GustActivity {
    public static final List<String> interstitials = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> messageBoxes = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> logLines = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> events = Collections.synchronizedList(new ArrayList<>());

    /** Where the asset pack is and where the game may write; before the renderer starts. */
    public static native void nativeSetPaths(String assets, String writable);

    public static void showInterstitialAd() {
        interstitials.add("showInterstitialAd");
    }

    public static void showMessageBox(String title, String text) {
        messageBoxes.add(title + "|" + text);
    }

    public static void onNativeLog(String line) {
        logLines.add(line);
    }

    public static void onNativeEvent(String json) {
        events.add(json);
    }
}
