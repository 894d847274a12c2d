/*
 * Gives each engine test a reset director with a fresh running scene, and resets it again
 * afterwards. Frame and design size are equal, so one design point is one pixel. Time passes only
 * when a test steps the main loop.
 */
#pragma once
// A running scene on a clean director, stepped at the fixed 1/60 s frame.
#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Scheduler.h"
#include "platform/Log.h"

namespace gust::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Director::getInstance()->reset();
        Director::getInstance()->setFrameSize(1024, 768);
        Director::getInstance()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Log::setStderr(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop();
    }
    // Rounds to the nearest whole frame: 0.75 s is 45 frames, and 0.255 s (15.3) is 15.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    Scene* scene = nullptr;
};

}  // namespace gust::test
