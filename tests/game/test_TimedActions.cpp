// The game's own timed actions: picture swap, voice clip and drawing-order change as steps of
// action sequences.
#include "CCZorderChange.h"
#include "actions/Actions.h"
#include "engine/EngineFixture.h"

using namespace gust;

namespace {

class TimedActionTest : public test::EngineTest {};

TEST_F(TimedActionTest, ZOrderChangeTakesEffectOnStartAndIsDoneAtOnce) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    ASSERT_EQ(scene->getChildren().front(), a);
    CCZorderChange* change = CCZorderChange::create(7u);
    EXPECT_EQ(change->getFileName(), 7u);
    EXPECT_EQ(change->getDuration(), 0.f);
    a->runAction(change);
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_EQ(scene->getChildren().back(), a) << "drawn after its siblings";
    frames(1);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    (void)b, (void)c;
}

TEST_F(TimedActionTest, ZOrderChangeInsideASequenceLetsItGoOnInTheSameFrame) {
    Node* n = addNode();
    bool called = false;
    n->runAction(Sequence::create(CCZorderChange::create(3u), CallFunc::create([&] { called = true; }),
                                  nullptr));
    frames(1);
    EXPECT_EQ(n->getLocalZOrder(), 3);
    EXPECT_TRUE(called);
    CCZorderChange* copy = CCZorderChange::create(5u)->clone();
    EXPECT_EQ(copy->getFileName(), 5u);
}

}  // namespace
