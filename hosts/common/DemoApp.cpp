// The engine's own demonstration application: a few moving nodes and a layer that reports
// its input. Used when the host is built without the game.
#include <memory>

#include "FxDemo.h"
#include "HostApp.h"
#include "actions/Actions.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Transition.h"
#include "render/LayerColor.h"
#include "platform/Log.h"

namespace host {
namespace {

class DemoLayer : public gust::Layer {
public:
    static gust::Scene* scene() {
        auto* s = gust::Scene::create();
        s->addChild(gust::createAutoreleased<DemoLayer>());
        return s;
    }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        addChild(gust::LayerColor::create({120, 190, 240, 255}), -1);
        for (int i = 0; i < 5; ++i) {
            auto* n = gust::LayerColor::create({250, uint8_t(80 + i * 40), 60, 255}, 60, 60);
            n->setIgnoreAnchorPointForPosition(false);
            n->setAnchorPoint({0.5f, 0.5f});
            n->setRotation(i * 15.f);
            n->setPosition(100.f + i * 180, 384);
            n->runAction(gust::RepeatForever::create(gust::Sequence::create(
                gust::MoveBy::create(1, {0, 100}), gust::MoveBy::create(1, {0, -100}), nullptr)));
            addChild(n, i);
        }
        addChild(createFxDemo(), -1);
        return true;
    }
    void ccTouchesBegan(const gust::TouchSet& t) override { report("began", t); }
    void ccTouchesMoved(const gust::TouchSet& t) override { report("moved", t); }
    void ccTouchesEnded(const gust::TouchSet& t) override { report("ended", t); }
    void keyBackClicked() override {
        gust::log("demo: back key");
        gust::Director::getInstance()->replaceScene(gust::TransitionFade::create(0.5f, DemoLayer::scene()));
    }

private:
    static void report(const char* what, const gust::TouchSet& touches) {
        for (auto* t : touches) gust::log("demo: touch %d %s at %.1f %.1f", t->id, what, t->location.x, t->location.y);
    }
};

class DemoApplication : public gust::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* d = gust::Director::getInstance();
        d->setDesignResolutionSize(1024, 768, gust::ResolutionPolicy::ExactFit);
        d->setAnimationInterval(1.0 / 60);
        d->runWithScene(DemoLayer::scene());
        return true;
    }
    void applicationDidEnterBackground() override { gust::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { gust::Director::getInstance()->startAnimation(); }
};

class DemoHostApp : public HostApp {
public:
    void launch() override {
        app_ = std::make_unique<DemoApplication>();
        app_->applicationDidFinishLaunching();
    }
    void surfaceRecreated() override { gust::log("demo: surface recreated"); }
    void enterBackground() override { app_->applicationDidEnterBackground(); }
    void enterForeground() override { app_->applicationWillEnterForeground(); }
    bool javaCallback(const std::string& name, const std::string& arg) override {
        gust::log("demo: java callback %s(%s)", name.c_str(), arg.c_str());
        return true;
    }
    void shutdown() override { app_.reset(); }

private:
    std::unique_ptr<DemoApplication> app_;
};

}  // namespace

std::unique_ptr<HostApp> createHostApp(const AppSettings&) { return std::make_unique<DemoHostApp>(); }

}  // namespace host
