/*
 * Passes the game's requests to static Java methods through JavaBridge and carries the Java part's
 * callbacks back into the game. Requests without an argument share one helper; those with one send
 * it as a single string. Callbacks come in directly or by name through dispatch, and act on the
 * view scale, the log, message boxes and one stored flag.
 */
#include "demoClass.h"

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "ViewScale.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

namespace {
// JNI finds a method by name and signature together, so a Java method called with this one must
// take nothing and return the activity class, though the result is dropped here.
constexpr const char* kActivitySignature = "()Lcom/quenda/breezle/breezle;";
constexpr const char* kSharePicture = "Image_Save.png";

void callActivity(const char* method) {
    gust::JavaBridge::shared().callStaticMethod(JavaClass::AppActivity, method, kActivitySignature);
}

void storeAdAvailable(bool available) {
    auto& store = gust::SettingsStore::shared();
    store.setBool(StoredKey::isAdColonyAdAvailable, available);
    store.flush();
}
}  // namespace

void demoClass::VEXPromotion_ShowMoreButton() {
    callActivity("showMore");
}
void demoClass::VEXPromotion_HideMoreButton() {
    callActivity("hideMore");
}

void demoClass::VEXPromotion_ShowHomeScreenPopup(bool mainScreen) {
    callActivity(mainScreen ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::ShowFullScreenAd() {
    AppDelegate::ShowFullScreenAd();
}

// The number travels as decimal text, 3 as "3", because the Java method takes a String.
void demoClass::My_LanguageCodeIs(int languageId) {
    gust::JavaBridge::shared().callStaticMethod(JavaClass::AppActivity, "call_multilang",
                                                "(Ljava/lang/String;)V",
                                                {std::to_string(languageId)});
}

void demoClass::Open_Share_Sheet() {
    gust::JavaBridge::shared().callStaticMethod(JavaClass::NativeBridge, "SaveImageAndroidJNI",
                                                "(Ljava/lang/String;)V", {kSharePicture});
}

// The Java method is void, so the result tells only how the call went, not whether the picture
// reached the gallery.
bool demoClass::saveToGallry(const std::string& filePath) {
    return gust::JavaBridge::shared().callStaticMethod(JavaClass::NativeBridge, "saveToGallry",
                                                       "(Ljava/lang/String;)V", {filePath});
}

// The banner and the promotion need nothing from the game on this platform.
void demoClass::Initialize_AdmobBanner() {}
void demoClass::LoadVEXPromotion() {}

void demoClass::GetActivityInstance() {
    callActivity("getInstance");
}

namespace NativeCallbacks {

void ScaleMyView(const std::string& text) {
    ViewScale::receive(text);
}

void saveShareCallback() {
    gust::log("Sharing Done");
}

void isAdColonyAdAvailable() {
    gust::MessageBox::shared().show("AdColony ad Available", "AdColony ad Available");
    storeAdAvailable(true);
}

void AdColonyVideoShown() {
    gust::MessageBox::shared().show("AdColony Video Compelte", "AdColony Video Compelte");
    storeAdAvailable(false);
}

// Names must match exactly. Only ScaleMyView uses arg. A new callback needs its own branch here.
bool dispatch(const std::string& name, const std::string& arg) {
    if (name == "ScaleMyView")
        ScaleMyView(arg);
    else if (name == "saveShareCallback")
        saveShareCallback();
    else if (name == "isAdColonyAdAvailable")
        isAdColonyAdAvailable();
    else if (name == "AdColonyVideoShown")
        AdColonyVideoShown();
    else
        return false;
    return true;
}

}  // namespace NativeCallbacks
