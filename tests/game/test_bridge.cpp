// The game's calls into the Java part and the callbacks it makes into the game.
#include "GameFixture.h"
#include "demoClass.h"
#include "platform/EngineJavaClasses.h"

namespace {

// The tests here read the bridge's record of Java calls instead of running any Java, so what
// counts is which calls are on record when a check runs. The forward tests call a demoClass
// operation and inspect that record; the callback tests go the other way, calling NativeCallbacks
// and looking at settings, message boxes, the log and ScalePixels.
class BridgeTest : public GameFixture {};

TEST_F(BridgeTest, EachOperationCallsItsJavaMethod) {
    const std::string activity = "com/quenda/breezle/breezle";
    const std::string returnsActivity = "()Lcom/quenda/breezle/breezle;";
    // The std::function member lets plain functions and lambdas that bind an argument share one
    // table. A lambda is needed wherever the operation takes a parameter, as with the two popup
    // rows that differ only in true and false.
    struct Case {
        std::function<void()> op;
        std::string cls, method, sig;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {demoClass::VEXPromotion_ShowMoreButton, activity, "showMore", returnsActivity, {}},
        {demoClass::VEXPromotion_HideMoreButton, activity, "hideMore", returnsActivity, {}},
        {[] { demoClass::VEXPromotion_ShowHomeScreenPopup(true); },
         activity,
         "mainScreenTrue",
         returnsActivity,
         {}},
        {[] { demoClass::VEXPromotion_ShowHomeScreenPopup(false); },
         activity,
         "mainScreenFalse",
         returnsActivity,
         {}},
        {demoClass::GetActivityInstance, activity, "getInstance", returnsActivity, {}},
        {[] { demoClass::My_LanguageCodeIs(41); },
         activity,
         "call_multilang",
         "(Ljava/lang/String;)V",
         {"41"}},
        {demoClass::ShowFullScreenAd, gust::kEngineActivityClass, "showInterstitialAd", "()V", {}},
        {demoClass::Open_Share_Sheet,
         "com/quenda/breezle/NativeBridge",
         "SaveImageAndroidJNI",
         "(Ljava/lang/String;)V",
         {"Image_Save.png"}},
        {[] { demoClass::saveToGallry("/data/Image_Save_Plaster.png"); },
         "com/quenda/breezle/NativeBridge",
         "saveToGallry",
         "(Ljava/lang/String;)V",
         {"/data/Image_Save_Plaster.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Calls from earlier cases would otherwise stay on the record, and the count of one and
        // the index 0 below would no longer refer to this operation.
        bridge().clear();
        c.op();
        // ASSERT rather than EXPECT, because the next line indexes the first entry and must not
        // run on an empty list.
        ASSERT_EQ(bridge().calls().size(), 1u);
        const gust::JavaCall& call = bridge().calls()[0].call;
        EXPECT_EQ(call.classPath, c.cls);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.sig);
        EXPECT_EQ(call.args, c.args);
    }
}

TEST_F(BridgeTest, OperationsWithNothingToDoCallNothing) {
    bridge().clear();
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVEXPromotion();
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(BridgeTest, AMissingJavaMethodIsSkippedQuietly) {
    bridge().setMissing("com/quenda/breezle/breezle", "showMore");
    demoClass::VEXPromotion_ShowMoreButton();
    advance(0.1);
    ASSERT_EQ(javaCalls("showMore").size(), 1u);
    // The attempt stays on the record even though the method is absent; only its made flag tells
    // that nothing was invoked.
    EXPECT_FALSE(javaCalls("showMore")[0].made);
    EXPECT_EQ(runningLayerName(), "SplashScreen");
}

using Boxes = std::vector<std::pair<std::string, std::string>>;
// Ownership of the backend passes to the message box, so the collected boxes live in a list
// outside it, which the test can still read afterwards. That list must outlive the backend.
struct CollectingBoxes : gust::MessageBoxBackend {
    explicit CollectingBoxes(Boxes& into) : boxes(into) {}
    void present(const std::string& t, const std::string& m) override { boxes.emplace_back(t, m); }
    Boxes& boxes;
};

TEST_F(BridgeTest, AdCallbacksShowAMessageAndStoreTheFlag) {
    Boxes boxes;
    gust::MessageBox::shared().setBackend(std::make_unique<CollectingBoxes>(boxes));
    NativeCallbacks::isAdColonyAdAvailable();
    EXPECT_TRUE(settings().getBool(StoredKey::isAdColonyAdAvailable));
    // Flushed: a new process reads it back.
    relaunch(LaunchOptions());
    EXPECT_TRUE(settings().getBool(StoredKey::isAdColonyAdAvailable));
    // The new backend writes to the same list as the first, so the count of two below covers both
    // callbacks, one box each, in call order.
    gust::MessageBox::shared().setBackend(std::make_unique<CollectingBoxes>(boxes));
    NativeCallbacks::AdColonyVideoShown();
    relaunch(LaunchOptions());
    EXPECT_FALSE(settings().getBool(StoredKey::isAdColonyAdAvailable));
    ASSERT_EQ(boxes.size(), 2u);
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(boxes[0], Box("AdColony ad Available", "AdColony ad Available"));
    EXPECT_EQ(boxes[1], Box("AdColony Video Compelte", "AdColony Video Compelte"));
}

TEST_F(BridgeTest, CallbacksByName) {
    EXPECT_TRUE(NativeCallbacks::dispatch("saveShareCallback", ""));
    EXPECT_TRUE(logged("Sharing Done"));
    EXPECT_TRUE(NativeCallbacks::dispatch("ScaleMyView", "59"));
    // The argument 59 has to arrive as 60, one more than the text says, so a handler that stored
    // the parsed number unchanged would fail here.
    EXPECT_FLOAT_EQ(ScalePixels, 60.f);
    EXPECT_FALSE(NativeCallbacks::dispatch("noSuchCallback", "1"));
}

}  // namespace
