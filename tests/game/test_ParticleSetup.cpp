// Particle bursts on request: kind, place, sound, scale, and the one pending request.
#include "ParticleSetup.h"
#include "ToolkitTest.h"
#include "fx/ParticleSystem.h"

using namespace gust;

namespace {

class ParticleTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        particles = ParticleSetup::create();
        scene->addChild(particles, 100);
    }
    std::vector<ParticleSystem*> bursts() const {
        std::vector<ParticleSystem*> out;
        for (Node* n : particles->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(n)) out.push_back(p);
        return out;
    }
    ParticleSetup* particles = nullptr;
};

TEST_F(ParticleTest, EventBurstAtItsPointOnTheNextTick) {
    particles->ResetParticle(false, {300, 250}, 0);
    EXPECT_TRUE(bursts().empty());
    frames(1);
    ASSERT_EQ(bursts().size(), 1u);
    ParticleSystem* p = bursts()[0];
    EXPECT_EQ(p->getPosition(), Vec2(300, 250));
    EXPECT_EQ(p->getLocalZOrder(), 10000);
    EXPECT_EQ(p->getScaleX(), 1.f);
    EXPECT_EQ(p->getScaleY(), 1.f);
    EXPECT_EQ(soundLog(), std::vector<std::string>{"play particle 1.mp3 #1"});
    EXPECT_FALSE(particles->isBurstPending());
}

TEST_F(ParticleTest, PhaseCompleteBurstAtTheTopCentreAfterItsDelay) {
    particles->ResetParticle(true, {300, 250}, 0.5f);
    advance(0.45);
    EXPECT_TRUE(bursts().empty());
    advance(0.1);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(512, 768)) << "whatever position was given";
    EXPECT_EQ(bursts()[0]->getLocalZOrder(), 9990);
    EXPECT_EQ(soundLog(), std::vector<std::string>{"play particle 2.mp3 #1"});
}

TEST_F(ParticleTest, SecondRequestChangesWhatBurstsNotWhen) {
    particles->ResetParticle(false, {100, 100}, 1.0f);
    advance(0.5);
    particles->ResetParticle(true, {200, 200}, 0.1f);
    advance(0.2);
    EXPECT_TRUE(bursts().empty()) << "not re-timed to the later, shorter delay";
    advance(0.35);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getLocalZOrder(), 9990) << "the later kind";
    advance(3);
    EXPECT_EQ(bursts().size(), 1u) << "one burst for both requests";
    EXPECT_EQ(soundLog().size(), 1u);

    particles->ResetParticle(true, {0, 0}, 0.2f);
    particles->ResetParticle(false, {640, 100}, 2.0f);
    advance(0.25);
    ASSERT_EQ(bursts().size(), 2u);
    EXPECT_EQ(bursts()[1]->getPosition(), Vec2(640, 100)) << "the later position";
}

TEST_F(ParticleTest, SpentBurstsPileUpUntilTheSceneIsLeft) {
    for (int i = 0; i < 4; ++i) {
        particles->ResetParticle(false, {100.f * i, 100}, 0);
        frames(1);
    }
    advance(10);
    EXPECT_EQ(bursts().size(), 4u);
}

struct WindowCase {
    Size window;
    Vec2 factors;
};

class ParticleWindow : public ParticleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ParticleWindow, ScaledByTheLayoutFactors) {
    My_ScreenSize = GetParam().window;
    particles->ResetParticle(true, {}, 0);
    frames(1);
    particles->ResetParticle(false, {10, 20}, 0);
    frames(1);
    ASSERT_EQ(bursts().size(), 2u);
    for (ParticleSystem* p : bursts()) {
        EXPECT_FLOAT_EQ(p->getScaleX(), GetParam().factors.x);
        EXPECT_FLOAT_EQ(p->getScaleY(), GetParam().factors.y);
    }
    const Size w = GetParam().window;
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(w.width / 2, w.height));
}

INSTANTIATE_TEST_SUITE_P(ParticleSetup, ParticleWindow,
                         ::testing::Values(WindowCase{{1024, 768}, {1, 1}},
                                           WindowCase{{1280, 720}, {1.25f, 0.9375f}},
                                           WindowCase{{720, 1280}, {0.9375f, 1.25f}}));

}  // namespace
