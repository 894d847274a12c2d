#pragma once
// The game's requests to the app's Java part (advertisements, the more-games button, sharing,
// the language report), and the callbacks the Java part makes into the game. A Java method that
// cannot be found is skipped quietly.
#include <string>

namespace JavaClass {
inline constexpr const char* AppActivity = "com/quenda/breezle/breezle";
inline constexpr const char* NativeBridge = "com/quenda/breezle/NativeBridge";
}  // namespace JavaClass

class demoClass {
public:
    static void VEXPromotion_ShowMoreButton();
    static void VEXPromotion_HideMoreButton();
    static void VEXPromotion_ShowHomeScreenPopup(bool mainScreen);
    static void ShowFullScreenAd();
    static void My_LanguageCodeIs(int languageId);
    static void Open_Share_Sheet();
    // Hands a saved picture (its full path) to the gallery; true when the Java part took it.
    static bool saveToGallry(const std::string& filePath);
    static void Initialize_AdmobBanner();
    static void LoadVEXPromotion();
    // The main menu's back key asks the activity for itself and drops the answer.
    static void GetActivityInstance();
};

// Called by the Java part (through the library's JNI entries) on the game thread.
namespace NativeCallbacks {
void ScaleMyView(const std::string& text);
void saveShareCallback();
void isAdColonyAdAvailable();
void AdColonyVideoShown();
// One of the above by its Java name, for hosts that replay callbacks by name; false when the
// name is not a callback.
bool dispatch(const std::string& name, const std::string& arg);
}  // namespace NativeCallbacks
