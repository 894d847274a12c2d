// The engine's own demonstration application: a few moving nodes and a layer that reports
// its input. Used when the host is built without the game.
#include <algorithm>
#include <cmath>
#include <memory>

#include "FxDemo.h"
#include "HostApp.h"
#include "actions/Actions.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Transition.h"
#include "render/DrawNode.h"
#include "render/Image.h"
#include "render/Label.h"
#include "render/LayerColor.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "platform/Log.h"

namespace host {
namespace {

// Fills a 1024 by 768 screen with samples of the engine's drawing and logs touches and the back
// key. init() builds the content once; after that the nodes move through their own actions and
// animations.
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
        // The fill takes -1, the lowest order used here; the effects take 0, sprites and drawings
        // 1, and labels 2.
        addChild(gust::LayerColor::create({120, 190, 240, 255}), -1);
        addSprites();
        addLabels();
        addDrawing();
        addRenderTarget();
        addChild(createFxDemo(), 0);
        return true;
    }
    void ccTouchesBegan(const gust::TouchSet& t) override { report("began", t); }
    void ccTouchesMoved(const gust::TouchSet& t) override { report("moved", t); }
    void ccTouchesEnded(const gust::TouchSet& t) override { report("ended", t); }
    // Makes a new DemoLayer scene, so the demo starts over: init() runs again, and createFxDemo()
    // adds its pictures again under the same keys.
    void keyBackClicked() override {
        gust::log("demo: back key");
        gust::Director::getInstance()->replaceScene(
            gust::TransitionFade::create(0.5f, DemoLayer::scene()));
    }

private:
    // A round, soft-edged sun drawn in code, so the demo needs no asset pack.
    static gust::Texture* sunTexture() {
        gust::Image img(96, 96);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                float d = std::hypot(x - 47.5f, y - 47.5f);
                // The alpha falls over the last pixel of the radius: 1 up to a distance of 45, 0.5
                // at 45.5 and 0 from 46 on, which gives the soft edge.
                float a = std::clamp(46.f - d, 0.f, 1.f);
                // Green runs from 200 in row 0 to 105 in row 95, so the subtraction stays inside a
                // byte.
                img.setPixel(x, y, {255, uint8_t(200 - y), 40, uint8_t(a * 255)});
            }
        return gust::Texture::createWithImage(std::move(img));
    }
    void addSprites() {
        gust::Texture* sun = sunTexture();
        for (int i = 0; i < 5; ++i) {
            auto* s = gust::Sprite::createWithTexture(sun);
            s->setPosition(120.f + i * 190, 480);
            s->setScale(0.6f + i * 0.2f);
            s->setRotationX(i * 10.f);
            s->setRotationY(-i * 10.f);
            // The two moves cancel out, so a sprite is back at its start every 2 seconds and does
            // not drift however long it repeats. The nullptr ends the argument list of
            // Sequence::create.
            s->runAction(gust::RepeatForever::create(gust::Sequence::create(
                gust::MoveBy::create(1, {0, 40}), gust::MoveBy::create(1, {0, -40}), nullptr)));
            addChild(s, 1);
        }
    }
    void addLabels() {
        // Latin, Arabic and Devanagari text: the second line runs right to left, and both it and
        // the third need their letters shaped and joined.
        const char* lines[] = {"Let's fly a kite!", "هيا نطير طائرة", "पतंग उड़ाओ"};
        for (int i = 0; i < 3; ++i) {
            auto* l = gust::Label::create(lines[i], "Arial", 40);
            l->setPosition(512, 730.f - i * 56);
            l->setColor(i == 0 ? gust::Color3B::WHITE : gust::Color3B{255, 240, 120});
            l->enableStroke({30, 60, 120}, 3);
            addChild(l, 2);
        }
    }
    void addDrawing() {
        auto* d = gust::DrawNode::create();
        const gust::Vec2 kite[] = {{760, 420}, {860, 300}, {760, 120}, {660, 300}};
        d->drawPolygon(kite, 4, {0.95f, 0.3f, 0.3f, 1}, 3, {0.4f, 0.1f, 0.1f, 1});
        // The two spars join opposite corners of the kite and come after the polygon so that they
        // lie on top of its fill.
        d->drawSegment({760, 420}, {760, 120}, 3, {0.45f, 0.3f, 0.15f, 1});
        d->drawSegment({660, 300}, {860, 300}, 3, {0.45f, 0.3f, 0.15f, 1});
        // The tail runs from (760, 110) to (676, 26), its alpha rising from 0.5 to 0.92.
        for (int i = 0; i < 8; ++i)
            d->drawDot({760.f - i * 12, 110.f - i * 12}, 6, {1, 1, 1, 0.5f + i * 0.06f});
        addChild(d, 1);
    }
    // A little picture drawn off-screen and shown through a sprite of its texture.
    void addRenderTarget() {
        auto* target = gust::RenderTarget::create(200, 120);
        if (!target) return;
        auto* content = gust::LayerColor::create({40, 140, 60, 255}, 200, 120);
        auto* dot = gust::DrawNode::create();
        dot->drawDot({50, 80}, 30, {1, 1, 0.4f, 1});  // upper left: shows the picture is upright
        content->addChild(dot);
        // The content never joins the scene tree, so this reference keeps it alive while it is
        // drawn; it is given up only after end().
        content->retain();
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(content);
        target->end();
        content->release();
        target->setPosition(900, 80);
        addChild(target, 1);
    }

    static void report(const char* what, const gust::TouchSet& touches) {
        for (auto* t : touches)
            gust::log("demo: touch %d %s at %.1f %.1f", t->id, what, t->location.x, t->location.y);
    }
};

class DemoApplication : public gust::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* d = gust::Director::getInstance();
        // The layer's coordinates are written for this 1024 by 768 space, so it is set before the
        // first scene is built.
        d->setDesignResolutionSize(1024, 768, gust::ResolutionPolicy::ExactFit);
        d->setAnimationInterval(1.0 / 60);
        d->runWithScene(DemoLayer::scene());
        return true;
    }
    void applicationDidEnterBackground() override {
        gust::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        gust::Director::getInstance()->startAnimation();
    }
};

// Passes the host's calls to a DemoApplication that lives from launch() to shutdown().
// enterBackground() and enterForeground() use it directly, so the host must call them only between
// those two.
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

std::unique_ptr<HostApp> createDemoApp() {
    return std::make_unique<DemoHostApp>();
}

}  // namespace host
