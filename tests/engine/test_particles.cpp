// Particle emission and motion, the particle file keys, and the particle system node.
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include <fstream>

#include "FxFixture.h"
#include "data/PropertyList.h"
#include "fx/ParticleConfig.h"
#include "fx/ParticleEmitter.h"
#include "fx/ParticleFile.h"
#include "fx/ParticleSystem.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"

using namespace gust;

namespace {

// A particle file as a plain map, for the key reader.
using Item = std::variant<double, std::string, std::vector<double>, bool>;
class MapSource : public ParticleKeySource {
public:
    MapSource(std::map<std::string, Item> m) : m_(std::move(m)) {}
    Kind kind(const std::string& k) const override {
        auto it = m_.find(k);
        if (it == m_.end()) return Kind::Missing;
        // The numbers are positions in Item's alternatives, so reordering that variant means
        // changing this switch. A bool falls through to Other.
        switch (it->second.index()) {
            case 0:
                return Kind::Number;
            case 1:
                return Kind::String;
            case 2:
                return Kind::Array;
            default:
                return Kind::Other;
        }
    }
    // Like the two readers below, this throws if the key is absent or holds another type, so
    // kind() has to be asked first.
    double number(const std::string& k) const override { return std::get<double>(m_.at(k)); }
    std::string text(const std::string& k) const override {
        return std::get<std::string>(m_.at(k));
    }
    // The interface allows for entries that are not numbers; a vector of doubles has none, so each
    // entry is filled.
    std::vector<std::optional<double>> numbers(const std::string& k) const override {
        std::vector<std::optional<double>> out;
        for (double d : std::get<std::vector<double>>(m_.at(k))) out.push_back(d);
        return out;
    }

private:
    std::map<std::string, Item> m_;
};

ParticleConfig parse(std::map<std::string, Item> m) {
    std::string error;
    auto c = parseParticleConfig(MapSource(std::move(m)), &error);
    EXPECT_TRUE(c) << error;
    // A failed parse has already been reported as a test failure; the empty config lets the test
    // run on without dereferencing nothing.
    return c.value_or(ParticleConfig::empty());
}

// A steady stream to the right: 4 particles a second, no randomness in effect.
ParticleConfig stream() {
    return parse(
        {{"rate", 4.0}, {"capacity", 100.0}, {"life", 10.0}, {"speed", 100.0}, {"direction", 0.0}});
}

}  // namespace

TEST(ParticleEmitter, StreamGivesKnownCountsAndPositions) {
    ParticleConfig c = stream();
    c.gravity = {0, -80};
    ParticleEmitter e(c);
    e.reset();
    // At 4 particles a second, a quarter second yields exactly one per update, which is why the
    // count equals the step.
    const float dt = 0.25f;
    for (int step = 1; step <= 8; ++step) {
        e.update(dt, {});
        ASSERT_EQ(e.count(), static_cast<size_t>(step));
        for (int j = 0; j < step; ++j) {
            // Emitted in update j+1 and moved in that same update: n steps of motion.
            int n = step - j;
            // For the oldest particle after step 8, n is 8 and the age 2 s, giving x = 200 and y =
            // -5 * 36 = -180.
            float age = dt * static_cast<float>(n);
            // Index j is the particle born in update j+1; this holds because none dies within the
            // 2 seconds run here, with a life of 10.
            const Particle& p = e.particles()[static_cast<size_t>(j)];
            EXPECT_NEAR(p.pos.x, 100 * age, 1e-3);
            // Velocity first, then position: y = g dt^2 n(n+1)/2.
            EXPECT_NEAR(p.pos.y, -80 * dt * dt * n * (n + 1) / 2, 1e-3);
        }
    }
}

TEST(ParticleEmitter, CapacityAndLifeBoundTheCount) {
    ParticleConfig c = stream();
    c.capacity = 3;
    ParticleEmitter full(c);
    full.reset();
    // Twenty births are due in these 5 seconds and nobody reaches the life of 10, so only the
    // capacity holds the count at 3.
    for (int i = 0; i < 20; ++i) full.update(0.25f, {});
    EXPECT_EQ(full.count(), 3u);

    c.capacity = 100;
    c.life = 1;
    ParticleEmitter shortLived(c);
    shortLived.reset();
    for (int i = 0; i < 20; ++i) shortLived.update(0.25f, {});
    // Each particle lives 4 updates, and one is born per update.
    EXPECT_EQ(shortLived.count(), 3u);
}

TEST(ParticleEmitter, SameSeedSameParticlesWithinTheSpreads) {
    ParticleConfig c = parse({{"rate", 50.0},
                              {"life", 2.0},
                              {"lifeSpread", 1.0},
                              {"spawnSpread", std::vector<double>{30, 10}},
                              {"speed", 0.0},
                              {"sizeStart", 10.0},
                              {"sizeStartSpread", 4.0},
                              {"colorStartSpread", std::vector<double>{1, 1, 1, 1}}});
    auto run = [&](uint32_t seed) {
        // Each run has its own generator, so the runs cannot disturb one another's sequence.
        Random r;
        r.seed(seed);
        ParticleEmitter e(c, &r);
        e.reset();
        e.update(0.1f, {});
        return e.particles();
    };
    auto a = run(7), b = run(7), other = run(8);
    // 50 a second for 0.1 s.
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), a.size());
    bool anyDifferent = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
        // The spread reaches to both sides of the centre, and with speed 0 the update does not
        // carry a particle out of it.
        EXPECT_LE(std::abs(a[i].pos.x), 30.f);
        EXPECT_LE(std::abs(a[i].pos.y), 10.f);
        // Size 10 with a spread of 4 gives 6 to 14.
        EXPECT_GE(a[i].size, 6.f);
        EXPECT_LE(a[i].size, 14.f);
        // A spread of 1 could take a channel outside 0 to 1, so the emitter has to keep it in
        // range.
        EXPECT_GE(a[i].color.r, 0.f);
        EXPECT_LE(a[i].color.r, 1.f);
        // Indexing the third run by the first one's size relies on the seed changing the values
        // and not the number of particles.
        anyDifferent |= !(a[i].pos == other[i].pos);
    }
    EXPECT_TRUE(anyDifferent);
}

TEST(ParticleEmitter, DurationEndsEmissionThenTheSystemIsSpent) {
    ParticleConfig c = stream();
    c.duration = 1;
    c.life = 0.5f;
    ParticleEmitter e(c);
    e.reset();
    // Four quarter seconds use up the duration of 1. The latest particles, with a life of 0.5, are
    // still there, so the emitter is inactive but not yet spent.
    for (int i = 0; i < 4; ++i) e.update(0.25f, {});
    EXPECT_FALSE(e.isActive());
    EXPECT_FALSE(e.isSpent());
    // Two more updates cover the whole 0.5 s life, so even the last one born has expired.
    e.update(0.25f, {});
    e.update(0.25f, {});
    EXPECT_TRUE(e.isSpent());
    // Updating a spent emitter is allowed and brings nothing back.
    e.update(0.25f, {});
    EXPECT_EQ(e.count(), 0u);
}

TEST(ParticleEmitter, TotalWithZeroDurationIsOneBurst) {
    ParticleConfig c =
        parse({{"duration", 0.0}, {"total", 25.0}, {"capacity", 40.0}, {"life", 1.0}});
    ParticleEmitter e(c);
    e.reset();
    e.update(1 / 60.f, {});
    // With no duration to spread them over, all 25 come out in the first update; the capacity of
    // 40 leaves room for them.
    EXPECT_EQ(e.count(), 25u);
    EXPECT_FALSE(e.isActive());
    // Eleven updates are under 0.2 s, well within the life of 1, so an unchanged count means no
    // further births.
    for (int i = 0; i < 10; ++i) e.update(1 / 60.f, {});
    EXPECT_EQ(e.count(), 25u);
}

TEST(ParticleEmitter, ResetAfterStopRestarts) {
    ParticleEmitter e(stream());
    e.reset();
    e.update(0.25f, {});
    e.stop();
    // No birth after the stop, yet the particle already out is kept.
    e.update(0.25f, {});
    EXPECT_EQ(e.count(), 1u);
    EXPECT_FALSE(e.isActive());
    e.reset();
    EXPECT_TRUE(e.isActive());
    // Reset discards the old particles as well as starting emission again.
    EXPECT_EQ(e.count(), 0u);
    e.update(0.25f, {});
    EXPECT_EQ(e.count(), 1u);
}

TEST(ParticleEmitter, FreeParticlesRememberWhereTheyWereBorn) {
    ParticleEmitter e(stream());
    e.reset();
    e.update(0.25f, {10, 20});
    e.update(0.25f, {50, 60});
    // The second argument of update is the emitter's place at that moment. The first particle
    // keeps (10, 20) although the emitter has since moved.
    EXPECT_EQ(e.particles()[0].origin, Vec2(10, 20));
    EXPECT_EQ(e.particles()[1].origin, Vec2(50, 60));
}

TEST(ParticleConfig, DefaultsAndDerivedRate) {
    ParticleConfig c = parse({{"capacity", 50.0}, {"life", 2.0}});
    // Without a rate or total, the rate is what keeps the system full: capacity 50 over life 2
    // gives 25.
    EXPECT_FLOAT_EQ(c.rate, 25.f);
    // A duration of -1 means emission goes on until it is stopped.
    EXPECT_EQ(c.duration, -1);
    EXPECT_EQ(c.blend, ParticleBlend::Alpha);
    EXPECT_EQ(c.positionType, ParticlePositionType::Free);
    EXPECT_EQ(c.sizeEnd, -1);

    ParticleConfig t = parse({{"duration", 2.0},
                              {"total", 30.0},
                              {"spinStart", 45.0},
                              {"blend", std::string("additive")},
                              {"positionType", std::string("relative")}});
    // A total with a duration sets the rate instead: 30 over 2 seconds.
    EXPECT_FLOAT_EQ(t.rate, 15.f);
    EXPECT_EQ(t.total, 30);
    // A missing end spin takes the start value, so the spin stays constant.
    EXPECT_FLOAT_EQ(t.spinEnd, 45.f);
    EXPECT_EQ(t.blend, ParticleBlend::Additive);
    EXPECT_EQ(t.positionType, ParticlePositionType::Relative);
}

TEST(ParticleConfig, FaultsNameTheKey) {
    struct Case {
        std::map<std::string, Item> keys;
        const char* key;
    };
    // One fault per case: a wrong kind of value, a number out of range, a vector with too few
    // entries, or an unknown word. The bool reaches the parser as Kind::Other.
    const Case cases[] = {
        {{{"life", std::string("long")}}, "life"},
        {{{"capacity", 1e9}}, "capacity"},
        {{{"capacity", -1.0}}, "capacity"},
        {{{"duration", -5.0}}, "duration"},
        {{{"gravity", std::vector<double>{1}}}, "gravity"},
        {{{"colorStart", 1.0}}, "colorStart"},
        {{{"blend", std::string("glow")}}, "blend"},
        {{{"texture", 3.0}}, "texture"},
        {{{"speed", true}}, "speed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseParticleConfig(MapSource(c.keys), &error)) << c.key;
        // The key is looked for with its quotation marks, so a message that merely contains the
        // word does not pass.
        EXPECT_NE(error.find(std::string("\"") + c.key + "\""), std::string::npos) << error;
    }
}

namespace {

class ParticleSystemTest : public test::FxTest {
protected:
    // Writes a particle file with the given body (the part inside the top <dict>).
    std::string writeFile(const std::string& name, const std::string& body) {
        // The body goes straight inside the plist element, so callers supply the root element
        // themselves, which lets a test write an array there.
        std::string path = std::string(TEST_BINARY_DIR) + "/" + name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\">" << body
                            << "</plist>";
        return path;
    }
    static bool blank(const Image& image) {
        // Opaque black is the cleared background; one pixel of another colour is enough to count
        // as drawn.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!(image.pixel(x, y) == Color4B{0, 0, 0, 255})) return false;
        return true;
    }
    // Middle of the lit pixels, in design points (y up).
    static Vec2 litCentre(const Image& image) {
        // Half a pixel is added to measure from pixel centres, and y is flipped at the end. A
        // single lit pixel at column 19, row 33 of a 64 high image gives (19.5, 30.5).
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y).r > 128) sx += x + 0.5, sy += y + 0.5, ++n;
        // With nothing lit, a point outside the picture is returned instead of dividing by zero.
        return n ? Vec2(float(sx / n), float(image.height() - sy / n)) : Vec2(-1, -1);
    }
};

// One white square particle that stands still for a long time.
ParticleConfig stillDot() {
    ParticleConfig c;
    // Zero duration with a burst and total of 1 emits the single particle in the first update and
    // then nothing more.
    c.duration = 0;
    c.capacity = 1;
    c.burst = 1;
    c.total = 1;
    c.rate = 0;
    c.life = 100;
    c.sizeStart = 6;
    // Equal start and end colours keep the dot from fading as it ages.
    c.colorEnd = c.colorStart;
    return c;
}

}  // namespace

TEST_F(ParticleSystemTest, ExampleFilesLoad) {
    for (const char* name : {"sparkle.plist", "snow.plist"}) {
        std::string error;
        auto file = readPropertyList(exampleFile("fx", name), &error);
        // If reading failed, the config stays empty and the error from that step is the one
        // printed.
        auto config = file ? particleConfigFromValue(*file, &error) : std::nullopt;
        EXPECT_TRUE(config) << name << ": " << error;
    }
}

TEST_F(ParticleSystemTest, MalformedFilesGiveAnEmptySystemAndOneLogLine) {
    // The four faults arise at different stages: no file, XML that breaks off, a root that is not
    // a dict, and a key of the wrong type.
    const std::string files[] = {
        std::string(TEST_BINARY_DIR) + "/no_such_particles.plist",
        writeFile("particles_broken.plist", "<dict><key>life</key>"),
        writeFile("particles_array.plist", "<array><real>1</real></array>"),
        writeFile("particles_badkey.plist", "<dict><key>rate</key><string>lots</string></dict>"),
    };
    for (const std::string& file : files) {
        logged.clear();
        ParticleSystem* p = ParticleSystem::create(file);
        ASSERT_TRUE(p);
        scene->addChild(p);
        frames(10);
        // Still one line after ten frames: the fault is reported on creation and not again on each
        // update.
        EXPECT_EQ(logged.size(), 1u) << file;
        EXPECT_EQ(p->getParticleCount(), 0u);
        EXPECT_FALSE(p->isActive());
        EXPECT_TRUE(blank(render()));
        p->resetSystem();  // harmless on an empty system
        frames(2);
        EXPECT_EQ(p->getParticleCount(), 0u);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FileAndValueTreeGiveTheSameSystem) {
    const std::string body =
        "<dict><key>rate</key><integer>60</integer><key>life</key><real>0.5</real>"
        "<key>speed</key><real>30</real><key>direction</key><real>0</real>"
        "<key>blend</key><string>additive</string></dict>";
    ParticleSystem* fromFile = ParticleSystem::create(writeFile("particles_ok.plist", body));
    // Should the parse fail, an empty value goes in and the checks on blend and count below fail.
    ParticleSystem* fromValue = ParticleSystem::createWithValue(
        parsePropertyList("<plist version=\"1.0\">" + body + "</plist>").value_or(Value()));
    for (ParticleSystem* p : {fromFile, fromValue}) {
        scene->addChild(p);
        EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    }
    frames(20);
    // At 60 a second, 20 frames give 20 particles; the life of half a second is 30 frames, so none
    // has expired.
    EXPECT_EQ(fromFile->getParticleCount(), 20u);
    EXPECT_EQ(fromValue->getParticleCount(), 20u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(ParticleSystemTest, SpentSystemStaysDrawsNothingAndResetRestartsIt) {
    ParticleConfig c = stillDot();
    c.life = 0.5f;
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    p->setPosition(32, 32);
    scene->addChild(p);
    frames(1);
    EXPECT_EQ(p->getParticleCount(), 1u);
    EXPECT_FALSE(blank(render()));
    seconds(1);
    EXPECT_TRUE(p->isSpent());
    // Being spent does not detach the node; that takes setAutoRemoveOnFinish.
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_TRUE(blank(render()));

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(1);
    EXPECT_EQ(p->getParticleCount(), 1u);
    EXPECT_FALSE(blank(render()));
}

TEST_F(ParticleSystemTest, StoppedSystemLetsItsParticlesLiveOn) {
    ParticleConfig c = stillDot();
    // Turns the single dot into an endless stream of 60 a second, each living one second.
    c.duration = -1;
    c.capacity = 100;
    c.burst = 0;
    c.total = -1;
    c.rate = 60;
    c.life = 1;
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    scene->addChild(p);
    frames(30);
    p->stopSystem();
    size_t alive = p->getParticleCount();
    // The oldest is about 40 frames old after this, short of its 60, so the count must not move in
    // either direction.
    frames(10);
    EXPECT_EQ(p->getParticleCount(), alive);
    // Longer than a full life, so even the particle born just before the stop is gone.
    seconds(1.5);
    EXPECT_TRUE(p->isSpent());
}

TEST_F(ParticleSystemTest, AutoRemoveTakesASpentSystemOutOfTheTree) {
    ParticleConfig c = stillDot();
    c.life = 0.2f;
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // Counted with the system in it. From here only the scene is read, since p may be deleted once
    // it leaves the tree.
    size_t before = scene->getChildrenCount();
    seconds(0.5);
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereBornRelativeOnesMoveWithTheSystem) {
    struct Case {
        ParticlePositionType type;
        Vec2 expected;
    };
    for (Case k : {Case{ParticlePositionType::Free, {20, 30}},
                   Case{ParticlePositionType::Relative, {40, 30}}}) {
        ParticleSystem* p = ParticleSystem::createWithConfig(stillDot());
        p->setPositionType(k.type);
        p->setPosition(20, 30);
        scene->addChild(p);
        frames(1);
        // Moved after the birth: the free dot stays at x 20, while the relative one is carried
        // along to 40.
        p->setPosition(40, 30);
        frames(1);
        Vec2 c = litCentre(render());
        EXPECT_NEAR(c.x, k.expected.x, 0.6) << int(k.type);
        EXPECT_NEAR(c.y, k.expected.y, 0.6) << int(k.type);
        // Otherwise the first dot would still be lit in the second case and shift the measured
        // centre.
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SameSeedSameFrames) {
    auto run = [&] {
        // Systems made from a file draw on the shared generator, so it is seeded again before each
        // run.
        Random::shared().seed(42);
        ParticleSystem* p = ParticleSystem::create(exampleFile("fx", "sparkle.plist"));
        p->setPosition(32, 32);
        scene->addChild(p);
        frames(12);
        Image image = render();
        p->removeFromParent();
        return image;
    };
    Image a = run(), b = run();
    // Two blank pictures would also be equal, so the first must show something.
    EXPECT_FALSE(blank(a));
    EXPECT_TRUE(a == b);
}
