#pragma once
// The game fixture with helpers for the menu screens: reaching the main menu and the level
// map, opening the language chooser, reading sounds and pictures.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HelloWorld.h"
#include "LanguageSelection.h"
#include "Level_Screen.h"
#include "VexMultiLanguageString.h"
#include "render/Label.h"
#include "render/MenuItemImage.h"
#include "render/Sprite.h"
#include "skeleton/SkeletonAnimation.h"

class MenuTest : public GameFixture {
protected:
    // Runs the splash out; the main menu has just been built when this returns.
    HelloWorld* enterMainMenu() {
        EXPECT_TRUE(advanceUntil([this] { return runningLayerAs<HelloWorld>() != nullptr; }));
        clearRecords();
        return runningLayerAs<HelloWorld>();
    }

    // Puts the level map up at once, as if its fade had just ended.
    Level_Screen* enterLevelMap() {
        gust::Director::getInstance()->replaceScene(Level_Screen::scene());
        frames(1);
        clearRecords();
        return runningLayerAs<Level_Screen>();
    }

    // The language chooser over the running screen, after its button's pulse.
    LanguageSelection* openChooser(gust::Node* languageButton) {
        tap(languageButton->getPosition());
        advance(0.5);
        for (gust::Node* child : runningLayer()->getChildren())
            if (auto* popup = dynamic_cast<LanguageSelection*>(child)) return popup;
        return nullptr;
    }

    // Where flag n sits on the design grid.
    static gust::Vec2 flagPoint(int n) {
        static const gust::Vec2 points[] = {{269, 594}, {440, 594}, {605, 594}, {765, 594},
                                            {269, 393}, {440, 393}, {605, 393}, {765, 393},
                                            {269, 201}, {440, 201}, {605, 201}};
        return points[n];
    }

    // Sound effects started since the last clearRecords(), by file.
    int effectsPlayed(const std::string& file) const {
        int n = 0;
        for (const gust::Json& c : recordingAudio().calls())
            n += c["ev"] == "sound" && c["op"] == "play" && c.value("file", "") == file;
        return n;
    }
    int soundOps(const std::string& op) const {
        int n = 0;
        for (const gust::Json& c : recordingAudio().calls())
            n += c["ev"] == "sound" && c["op"] == op;
        return n;
    }

    static gust::Vec2 centreOf(const gust::Rect& r) { return {r.getMidX(), r.getMidY()}; }

    static std::string pictureOf(const gust::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getKey() : "";
    }

    // Puts small skeleton files ahead of the asset pack: one bone, one square picture of
    // `side` points, and the named animations, so that characters have a box to tap.
    void standInSkeletons(const std::vector<std::string>& names, float side,
                          const std::vector<std::string>& animations) {
        const std::string dir = writablePath() + "standins/";
        std::filesystem::create_directories(dir);
        std::string anims;
        for (const std::string& a : animations)
            anims += std::string(anims.empty() ? "" : ",") + "{\"name\":\"" + a +
                     "\",\"duration\":0.5,\"channels\":[]}";
        for (const std::string& name : names) {
            std::ofstream(dir + name + ".json")
                << "{\"bones\":[{\"name\":\"root\"}],\"slots\":[{\"name\":\"body\",\"bone\":"
                   "\"root\",\"picture\":\"MAIN_play.png\",\"size\":["
                << side << "," << side << "]}],\"animations\":[" << anims << "]}";
            std::ofstream(dir + name + ".atlas") << "MAIN_play.png\n";
        }
        std::vector<std::string> paths = gust::FileUtils::shared().searchPaths();
        paths.insert(paths.begin(), dir);
        gust::FileUtils::shared().setSearchPaths(paths);
    }
};
