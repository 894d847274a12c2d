/*
 * Tests calls to static Java methods on a host backend that records them instead of needing a Java
 * machine. Calls go through the shared JavaBridge, which hands them to the backend, and the tests
 * then read the result, the kept calls and the event log. The shared bridge is one object for the
 * whole process, so a test that installs a backend has to put the default back. A table of
 * signatures checks the parser separately.
 */
#include "platform/JavaBridge.h"

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "platform/HostJavaBridge.h"

using gust::HostJavaBridge;
using gust::JavaCall;

namespace {

constexpr const char* kActivity = "com/example/kites/Main";

// The shared bridge over a fresh host backend; the default one comes back afterwards.
struct HostBridge {
    HostBridge() {
        auto backend = std::make_unique<HostJavaBridge>();
        // The plain pointer has to be taken before the move. The shared bridge owns the backend
        // from then on, so host is valid only until the backend is replaced; a second HostBridge
        // alive at the same time would replace it.
        host = backend.get();
        gust::JavaBridge::shared().setBackend(std::move(backend));
    }
    ~HostBridge() { gust::JavaBridge::shared().setBackend(nullptr); }
    bool callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& args = {}) {
        // Goes through the shared bridge rather than straight to host, so the tests cover the
        // whole path of a call.
        return gust::JavaBridge::shared().callStaticMethod(classPath, method, signature, args);
    }
    // Gives the tests the host backend's own controls, such as setHandler and calls, which they
    // use to steer and inspect it.
    HostJavaBridge* operator->() const { return host; }
    HostJavaBridge* host;
};

TEST(HostJavaBridge, EveryCallIsKeptAndLoggedWithWhetherItWasMade) {
    HostBridge bridge;
    EventRecorder rec;
    EXPECT_TRUE(bridge.callStaticMethod(kActivity, "showMore", "()Lcom/example/kites/Main;"));
    EXPECT_TRUE(bridge.callStaticMethod(kActivity, "report", "(Ljava/lang/String;)V", {"19"}));
    // Makes the backend act as if the method did not exist. The call then returns false but is
    // still kept and logged, with made set to false.
    bridge->setMissing(kActivity, "hideMore");
    EXPECT_FALSE(bridge.callStaticMethod(kActivity, "hideMore", "()Lcom/example/kites/Main;"));

    EXPECT_EQ(
        rec.dumped(),
        (std::vector<std::string>{
            R"({"ev":"java","class":"com/example/kites/Main","method":"showMore","sig":"()Lcom/example/kites/Main;","args":[],"made":true})",
            R"({"ev":"java","class":"com/example/kites/Main","method":"report","sig":"(Ljava/lang/String;)V","args":["19"],"made":true})",
            R"({"ev":"java","class":"com/example/kites/Main","method":"hideMore","sig":"()Lcom/example/kites/Main;","args":[],"made":false})",
        }));
    ASSERT_EQ(bridge->calls().size(), 3u);
    EXPECT_EQ(bridge->calls()[1].call.args, std::vector<std::string>{"19"});
    EXPECT_FALSE(bridge->calls()[2].made);
}

TEST(HostJavaBridge, ArgumentsThatDoNotFitTheSignatureAreNotSent) {
    HostBridge bridge;
    int handled = 0;
    bridge->setHandler("share", [&](const JavaCall&) { ++handled; });
    EventRecorder rec;
    struct Case {
        const char* sig;
        std::vector<std::string> args;
    };
    // In order: an argument missing, one too many, a parameter that is not a string although the
    // count is right, an unclosed parameter list, and text that is no signature at all.
    const Case cases[] = {
        {"(Ljava/lang/String;)V", {}},  {"()V", {"extra"}},      {"(I)V", {"1"}},
        {"(Ljava/lang/String;", {"x"}}, {"not a signature", {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(bridge.callStaticMethod(kActivity, "share", c.sig, c.args)) << c.sig;
    EXPECT_EQ(handled, 0);
    // Refused calls are kept as well, one for each case, although the handler never ran.
    EXPECT_EQ(bridge->calls().size(), std::size(cases));
    EXPECT_TRUE(rec.logged("do not fit the signature"));
}

TEST(HostJavaBridge, HandlersRunPerMethodName) {
    HostBridge bridge;
    std::vector<std::string> shared;
    // Registered by method name alone, so it receives the calls to both a/B and c/D.
    bridge->setHandler("share", [&](const JavaCall& call) { shared.push_back(call.args.at(0)); });
    bridge.callStaticMethod("a/B", "share", "(Ljava/lang/String;)V", {"Image_Save.png"});
    bridge.callStaticMethod("c/D", "share", "(Ljava/lang/String;)V", {"other.png"});
    bridge.callStaticMethod("a/B", "notShare", "(Ljava/lang/String;)V", {"ignored.png"});
    // A null handler removes the earlier one; the next call no longer reaches the list.
    bridge->setHandler("share", nullptr);
    bridge.callStaticMethod("a/B", "share", "(Ljava/lang/String;)V", {"after removal"});
    EXPECT_EQ(shared, (std::vector<std::string>{"Image_Save.png", "other.png"}));
}

TEST(HostJavaBridge, ACheckedHandlerThatFailsCountsAsNotMade) {
    HostBridge bridge;
    // The returned bool decides whether the call counts as made. Indexing the first argument is
    // fine here, because both calls pass the one string that their signature asks for.
    bridge->setCheckedHandler("gallery", [](const JavaCall& call) { return call.args[0] == "ok"; });
    EXPECT_TRUE(bridge.callStaticMethod("a/B", "gallery", "(Ljava/lang/String;)V", {"ok"}));
    EXPECT_FALSE(bridge.callStaticMethod("a/B", "gallery", "(Ljava/lang/String;)V", {"broken"}));
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_TRUE(bridge->calls()[0].made);
    EXPECT_FALSE(bridge->calls()[1].made);
}

TEST(JavaBridge, SharedBridgeIsAHostBridgeUntilReplaced) {
    gust::JavaBridge::shared().setBackend(nullptr);
    auto* host = dynamic_cast<HostJavaBridge*>(&gust::JavaBridge::shared().backend());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->defaultLanguageCode(), "en");
    // Set on the backend and read through the shared bridge below, which shows that the bridge
    // passes the question on.
    host->setLanguageCode("fr");
    EXPECT_EQ(gust::JavaBridge::shared().defaultLanguageCode(), "fr");
    // Installs a new default backend instead of resetting the old one, so the language is "en"
    // again and host must not be used after this.
    gust::JavaBridge::shared().setBackend(nullptr);
    EXPECT_EQ(gust::JavaBridge::shared().defaultLanguageCode(), "en");
}

TEST(JavaBridge, ParsesSignatures) {
    struct Case {
        const char* sig;
        std::vector<std::string> params;
        const char* ret;  // nullptr: invalid
    };
    // Array brackets stay with their element type, and class names keep their L and semicolon, so
    // "(I[JLa/B;[[Z)[La/C;" has four parameters: I, [J, La/B; and [[Z. The invalid ones are void
    // as a parameter, no return type, an array of void, an empty class name, text after the return
    // type and an unknown type letter.
    const Case cases[] = {
        {"()V", {}, "V"},
        {"(Ljava/lang/String;)V", {"Ljava/lang/String;"}, "V"},
        {"(I[JLa/B;[[Z)[La/C;", {"I", "[J", "La/B;", "[[Z"}, "[La/C;"},
        {"(V)V", {}, nullptr},
        {"()", {}, nullptr},
        {"()[V", {}, nullptr},
        {"(L;)V", {}, nullptr},
        {"()VV", {}, nullptr},
        {"(Q)V", {}, nullptr},
    };
    for (const auto& c : cases) {
        auto sig = gust::parseJniSignature(c.sig);
        ASSERT_EQ(sig.has_value(), c.ret != nullptr) << c.sig;
        // Invalid cases have a null ret, which must not reach the string comparison below.
        if (!sig) continue;
        EXPECT_EQ(sig->params, c.params) << c.sig;
        EXPECT_EQ(sig->returnType, c.ret) << c.sig;
    }
}

}  // namespace
