import com.quenda.breezle.NativeBridge;
import com.quenda.breezle.breezle;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.function.Predicate;
import org.gust.engine.GustActivity;
import org.gust.engine.GustRenderer;

/**
 * Loads libbreezle into this JVM and drives it the way the app's Java part does, checking what
 * the native side calls back. Arguments: the asset folder and a fresh writable folder.
 */
public class BridgeHarness {
    private static int passed = 0, failed = 0;

    private static void check(String what, boolean ok) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    private static long count(List<String> list, Predicate<String> p) {
        synchronized (list) {
            return list.stream().filter(p).count();
        }
    }

    private static boolean logged(String part) {
        return count(GustActivity.logLines, l -> l.contains(part)) > 0;
    }

    private static long eventCount(String... parts) {
        return count(GustActivity.events, e -> {
            for (String p : parts) if (!e.contains(p)) return false;
            return true;
        });
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) GustRenderer.nativeRender();
    }

    private static String settingsText(Path data) throws Exception {
        Path file = data.resolve("settings.json");
        return Files.exists(file) ? new String(Files.readAllBytes(file), StandardCharsets.UTF_8) : "";
    }

    public static void main(String[] args) throws Exception {
        Path assets = Paths.get(args[0]);
        Path data = Paths.get(args[1]);
        Files.createDirectories(data);
        Files.deleteIfExists(data.resolve("settings.json"));
        Locale.setDefault(Locale.FRENCH);

        System.loadLibrary("breezle");
        GustActivity.nativeSetPaths(assets.toString(), data.toString());

        // First renderer start: launch, language report, splash.
        GustRenderer.nativeInit(1280, 720);
        check("language reported from the default locale", breezle.calls.contains("call_multilang:19"));
        check("splash hides the more-games button", breezle.calls.contains("hideMore"));
        check("launch calls the activity twice", breezle.calls.size() == 2);
        check("splash scene runs", eventCount("\"ev\":\"scene\"", "SplashScreen") == 1);
        check("bridge found the activity", eventCount("call_multilang", "\"made\":true") == 1);

        // Touches anywhere and the back key during the splash change nothing.
        GustRenderer.nativeTouchesBegin(0, 640f, 360f);
        GustRenderer.nativeTouchesMove(new int[] {0}, new float[] {700f}, new float[] {300f});
        GustRenderer.nativeTouchesEnd(0, 700f, 300f);
        GustRenderer.nativeTouchesBegin(1, -5f, 99999f);
        GustRenderer.nativeTouchesCancel(new int[] {1, 7}, new float[] {1f}, new float[] {1f, 2f});
        GustRenderer.nativeTouchesMove(null, null, null);
        check("back key is the engine's", GustRenderer.nativeKeyDown(GustRenderer.KEYCODE_BACK));
        check("other keys are not", !GustRenderer.nativeKeyDown(24));
        frames(60);
        check("splash still showing after 1 s", eventCount("\"ev\":\"scene\"", "HelloWorld") == 0);
        frames(40);
        check("splash timer fired after 1.5 s", eventCount("\"ev\":\"scene\"", "HelloWorld") == 1);
        check("no other scene", eventCount("\"ev\":\"scene\"") == 2);

        // A later renderer start: no second launch, no second splash.
        int callsBefore = breezle.calls.size();
        GustRenderer.nativeInit(1280, 720);
        frames(2);
        check("second start calls no activity method", breezle.calls.size() == callsBefore);
        check("second start shows no new scene", eventCount("\"ev\":\"scene\"") == 2);

        // Background and foreground: muted, then back (music and sound on at start).
        GustRenderer.nativeOnPause();
        check("music muted", eventCount("\"ev\":\"volume\"", "\"music\"", "\"value\":0") >= 1);
        check("effects muted", eventCount("\"ev\":\"volume\"", "\"effects\"", "\"value\":0") >= 1);
        GustRenderer.nativeOnResume();
        check("music back", eventCount("\"ev\":\"volume\"", "\"music\"", "\"value\":1") >= 1);
        check("effects back", eventCount("\"ev\":\"volume\"", "\"effects\"", "\"value\":1") >= 1);
        frames(2);

        // Native callbacks.
        NativeBridge.ScaleMyView("89");
        check("view scale arrives", logged("89 View Scale"));
        NativeBridge.ScaleMyView("banner");
        NativeBridge.ScaleMyView(null);
        check("a scale that is not a number is ignored", logged("is not a number"));
        // Characters outside the basic plane, a NUL and a lone surrogate reach C++ whole.
        NativeBridge.ScaleMyView("\uD83E\uDE81 kite\u0000\uD800");
        check("odd strings arrive as proper UTF-8", logged("\uD83E\uDE81 kite"));
        NativeBridge.saveShareCallback();
        check("share callback logs", logged("Sharing Done"));
        NativeBridge.isAdColonyAdAvailable();
        check("ad available message", GustActivity.messageBoxes.contains(
                "AdColony ad Available|AdColony ad Available"));
        check("ad available stored",
                settingsText(data).matches("(?s).*\"isAdColonyAdAvailable\"\\s*:\\s*true.*"));
        NativeBridge.AdColonyVideoShown();
        check("video shown message", GustActivity.messageBoxes.contains(
                "AdColony Video Compelte|AdColony Video Compelte"));
        check("video shown stored",
                settingsText(data).matches("(?s).*\"isAdColonyAdAvailable\"\\s*:\\s*false.*"));
        frames(2);

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
