#pragma once
// Engine fixture plus small in-memory pictures for the rendering tests.
#include "EngineFixture.h"
#include "core/Director.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace gust::test {

class RenderTest : public EngineTest {
protected:
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        EngineTest::TearDown();
    }
    // A picture whose rows are the given colours, top row first.
    static Texture* rowsTexture(const std::string& key, int width, std::vector<Color4B> rows) {
        Image img(width, int(rows.size()));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < width; ++x) img.setPixel(x, y, rows[size_t(y)]);
        return TextureCache::shared().addImage(std::move(img), key);
    }
    // Renders the running scene into a frame of the design size.
    Image frame() {
        Size s = Director::getInstance()->getWinSize();
        Image img(int(s.width), int(s.height));
        Director::getInstance()->render(img);
        return img;
    }
    void useDesign(float w, float h) {
        Director::getInstance()->setFrameSize(w, h);
        Director::getInstance()->setDesignResolutionSize(w, h, ResolutionPolicy::ExactFit);
    }
    static constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
        kBlack{0, 0, 0, 255};
};

}  // namespace gust::test
