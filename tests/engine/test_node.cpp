/*
 * Exercises the scene tree through small trees hung under the fixture's scene. It covers reference
 * counts and the autorelease pool, child order, transforms, opacity, and the enter and exit
 * callbacks. Created nodes start out owned by the pool, and running a frame drains it, so the
 * lifetime tests depend on when frames are run. The callback tests use node subclasses that log or
 * change the tree as they leave.
 */
#include <cmath>

#include "EngineFixture.h"

namespace gust::test {
namespace {

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ReferenceCountingAndThePool) {
    Node* n = Node::create();
    EXPECT_EQ(n->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::shared().contains(n));
    scene->addChild(n);
    EXPECT_EQ(n->getReferenceCount(), 2u);
    frames(1);  // the pool gives up its reference after the frame
    // Only the scene's reference is left.
    EXPECT_EQ(n->getReferenceCount(), 1u);
    // Without this extra reference the removal would drop the count to zero and delete the node
    // before it is checked.
    n->retain();
    n->removeFromParent();
    EXPECT_EQ(n->getReferenceCount(), 1u);
    EXPECT_EQ(n->getParent(), nullptr);
    n->release();
}

// A node whose init may refuse, built through a private constructor and a named init.
class Picky : public Node {
public:
    // Counts live instances, which shows deletions without touching a deleted node.
    static inline int alive = 0;
    ~Picky() override { --alive; }

private:
    // The factory constructs the node and calls its init, both of which are private here.
    friend struct gust::RefFactory;
    Picky() { ++alive; }
    bool initWithAnswer(bool ok) { return ok; }
    bool init(bool ok) { return ok; }

public:
    static Picky* create(bool ok) { return createAutoreleased<Picky>(ok); }
    static Picky* createWithAnswer(bool ok) {
        return createAutoreleasedWith<Picky>(&Picky::initWithAnswer, ok);
    }
};

TEST_F(NodeTest, CreateKeepsWhatInitAcceptsAndDeletesWhatItRefuses) {
    for (auto make : {&Picky::create, &Picky::createWithAnswer}) {
        Picky* kept = make(true);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(AutoreleasePool::shared().contains(kept));
        EXPECT_EQ(make(false), nullptr);
        // The refused node is already deleted; the one still alive is the kept one, held by the
        // pool.
        EXPECT_EQ(Picky::alive, 1);
        // Nothing retained the kept node, so draining the pool deletes it.
        frames(1);
        EXPECT_EQ(Picky::alive, 0);
    }
}

TEST_F(NodeTest, ChildrenDrawInZOrderWithStableTies) {
    Node* parent = addNode();
    std::vector<Node*> made;
    int zs[] = {0, -1, 2, 0, -1, 2};
    for (int i = 0; i < 6; ++i) {
        Node* c = Node::create();
        c->setTag(i);
        parent->addChild(c, zs[i]);
        made.push_back(c);
    }
    std::vector<int> order;
    for (Node* c : parent->getChildren()) order.push_back(c->getTag());
    // By z: tags 1 and 4 at -1, then 0 and 3 at 0, then 2 and 5 at 2. Within a tie the order of
    // adding holds.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 0, 3, 2, 5}));
    made[0]->setLocalZOrder(2);  // moves behind the other z-2 children it now ties with
    order.clear();
    for (Node* c : parent->getChildren()) order.push_back(c->getTag());
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2, 5, 0}));
    // Lookup goes by tag and does not depend on the draw order that just changed.
    EXPECT_EQ(parent->getChildByTag(3), made[3]);
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST_F(NodeTest, BoundingBoxesOfTransformedNodes) {
    Node* n = addNode();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    expectRect(n->getBoundingBox(), 150, 75, 100, 50);
    n->setScale(2, 0.5f);
    // The size becomes 200 by 25 around the anchor at (200, 100), so the corner is at 200 - 100 =
    // 100 and 100 - 12.5 = 87.5.
    expectRect(n->getBoundingBox(), 100, 87.5f, 200, 25);
    n->setScale(1);
    n->setRotation(90);
    // A quarter turn swaps width and height: 50 by 100 around the same centre.
    expectRect(n->getBoundingBox(), 175, 50, 50, 100);
    // Clockwise: the node's right edge (local x) points down the screen.
    Vec2 right = n->convertToWorldSpace({100, 25});
    // The point lies 50 to the right of the anchor; turned clockwise it ends 50 below it, at (200,
    // 50).
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
    n->setRotation(0);
    n->setRotationX(45);  // skew: only the y axis leans
    Vec2 top = n->convertToWorldSpace({50, 50});
    // The top middle is 25 above the anchor. Leaning by 45 degrees moves it about 17.7 to the
    // right and leaves it about 17.7 above.
    EXPECT_NEAR(top.x, 200 + 25 * std::sin(degreesToRadians(45)), 1e-3);
    EXPECT_NEAR(top.y, 100 + 25 * std::cos(degreesToRadians(45)), 1e-3);
    Vec2 side = n->convertToWorldSpace({100, 25});
    // The x axis is unchanged, so the right edge stays at 200 + 50.
    EXPECT_NEAR(side.x, 250, 1e-3);
    EXPECT_NEAR(side.y, 100, 1e-3);
}

TEST_F(NodeTest, SpaceConversionRoundTripsThroughParents) {
    Node* outer = addNode();
    outer->setPosition(300, 200);
    outer->setRotation(30);
    outer->setScale(1.5f);
    Node* inner = Node::create();
    inner->setPosition(40, -20);
    inner->setRotationX(37.2f);
    inner->setRotationY(-45.2f);
    outer->addChild(inner);
    Vec2 world{512, 384};
    // Rotation, uneven skew and scale of both nodes must cancel out, so the inverse has to include
    // the parent's transform.
    Vec2 back = inner->convertToWorldSpace(inner->convertToNodeSpace(world));
    EXPECT_NEAR(back.x, world.x, 1e-2);
    EXPECT_NEAR(back.y, world.y, 1e-2);
}

TEST_F(NodeTest, LayersIgnoreTheirAnchorAndFillTheDesignArea) {
    Layer* l = Layer::create();
    scene->addChild(l);
    EXPECT_EQ(l->getContentSize(), (Size{1024, 768}));
    expectRect(l->getBoundingBox(), 0, 0, 1024, 768);
    l->setPosition(10, 20);
    expectRect(l->getBoundingBox(), 10, 20, 1024, 768);
}

TEST_F(NodeTest, OpacityCascadesOnlyWhenAsked) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    // Switching the cascade on takes effect for a child that is already attached, without setting
    // the opacity again.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

class Recorder : public Node {
public:
    // Must be set before the node enters a running scene, as the callbacks use it unchecked.
    std::vector<std::string>* log = nullptr;
    // The base call enters the children first, so a child logs before its parent. On exit the line
    // is written before the base call, so the parent logs first.
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + getName());
    }
    void onExit() override {
        log->push_back("exit " + getName());
        Node::onExit();
    }
};

TEST_F(NodeTest, EnterAndExitReachTheSubtree) {
    std::vector<std::string> log;
    auto* a = createAutoreleased<Recorder>();
    auto* b = createAutoreleased<Recorder>();
    a->log = b->log = &log;
    a->setName("a");
    b->setName("b");
    a->addChild(b);
    EXPECT_TRUE(log.empty());
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning() && b->isRunning());
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "enter a", "exit a", "exit b"}));
}

// A node that takes a sibling out of the tree as it leaves (a popup closing its backdrop).
struct SiblingRemover : Node {
    Node* sibling = nullptr;
    void onExit() override {
        Node::onExit();
        if (sibling) sibling->removeFromParent();
    }
};

TEST_F(NodeTest, ExitCallbacksThatRemoveSiblingsLeaveTheOthersAttached) {
    Node* parent = addNode();
    Node* first = Node::create();
    auto* remover = createAutoreleased<SiblingRemover>();
    Node* last = Node::create();
    parent->addChild(first);
    parent->addChild(remover);
    parent->addChild(last);
    remover->sibling = first;
    // The remover sits at index 1, but its exit takes out the first child and moves it to index 0.
    // Erasing by the old index would drop the last child instead.
    remover->removeFromParent();
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0], last);
    EXPECT_EQ(last->getParent(), parent);
    EXPECT_EQ(first->getParent(), nullptr);

    // Removing everything at once copes with the same shrinking list.
    auto* again = createAutoreleased<SiblingRemover>();
    Node* other = Node::create();
    parent->addChild(other);
    parent->addChild(again);
    // The list is now last, other, again, so the final node's exit may remove one that the loop
    // has yet to reach or has already handled.
    again->sibling = last;
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(other->getParent(), nullptr);
}

}  // namespace
}  // namespace gust::test
