#pragma once
// A running scene for the particle and skeleton node tests: log lines are collected, and the
// scene can be drawn onto a small black surface with one pixel per design point.
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/Renderer.h"

namespace gust::test {

class FxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sink = Log::addSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        Log::removeSink(sink);
        EngineTest::TearDown();
    }
    Image render(int w = 64, int h = 64) {
        Image image(w, h);
        image.fill({0, 0, 0, 255});
        Renderer renderer(&image);
        renderer.drawScene(scene, Size(float(w), float(h)));
        return image;
    }
    // A file of the engine's documented examples, e.g. ("fx", "sparkle.plist").
    static std::string exampleFile(const char* module, const char* name) {
        auto root = std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path();
        return (root / "engine" / module / "examples" / name).string();
    }

    int sink = 0;
    std::vector<std::string> logged;
};

}  // namespace gust::test
