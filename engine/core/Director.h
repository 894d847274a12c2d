#pragma once
// The director runs one scene at a time at a fixed step. Screens change by replacement (there
// is no scene stack); a replacement may go through a transition scene.
#include <memory>
#include <string>

#include "core/Types.h"

namespace gust {

class ActionManager;
class Image;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director* getInstance();

    // --- geometry: the window (frame) in pixels and the design area in points ----------
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    float getContentScaleFactor() const { return 1.f; }
    // Window pixels (y down) to design points (y up), and back.
    Vec2 convertToGL(const Vec2& windowPixel) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    // Design points to pixels of a surface of the frame size, rows top-down.
    AffineTransform designToFrameTransform() const;

    // --- timing ------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // One frame: engine hooks, actions, per-frame updates, timers, then a pending scene
    // change, then the autorelease pool is drained. Does nothing while the loop is stopped.
    void mainLoop();
    // Stopped (the game in the background), the pixel blocks kept for reuse go back to the
    // system.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    unsigned getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }

    // --- scenes ------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // The change happens at the end of the current frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    // True while a transition scene runs; input reaches no scene then.
    bool isInTransition() const;
    // Called by a transition when it is over: its incoming scene becomes the running one.
    void finishTransition(Scene* transition, Scene* incoming);

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    // The button of the running scene a tap at `windowPixel` (y down) would land on
    // (TapQuery.h); nullptr during a transition, while the loop is stopped, or off buttons.
    Node* buttonUnder(const Vec2& windowPixel) const;

    // Draws the running scene into a surface of the frame size (the host's framebuffer).
    void render(Image& framebuffer);
    // The same through any renderer (the host's GPU one); the frame is the renderer's surface.
    void render(Renderer& renderer);

    // Ends the running scene and clears every engine service's state (tests, shutdown).
    void reset();

    static std::string classNameOf(const Node* node);

private:
    Director();
    void setNextScene();
    void endFinishedTransition();
    void reportScene(Scene* scene, float transitionSeconds);

    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    unsigned totalFrames_ = 0;
    double totalTime_ = 0;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Scene* finishedTransition_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
};

}  // namespace gust
