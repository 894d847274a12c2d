#pragma once
// The game fixture with an empty test scene running, for the helpers that screens build on.
#include <string>
#include <vector>

#include "GameFixture.h"

class ToolkitTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = gust::Scene::create();
        gust::Director::getInstance()->replaceScene(scene);
        frames(1);
        clearRecords();
    }
    gust::Node* addNode() {
        gust::Node* n = gust::Node::create();
        scene->addChild(n);
        return n;
    }
    // "play FILE #id", "stop #id", "stopAll" for every sound-effect call so far.
    std::vector<std::string> soundLog() const {
        std::vector<std::string> out;
        for (const gust::Json& c : recordingAudio().calls()) {
            if (c["ev"] != "sound") continue;
            std::string line = c["op"].get<std::string>();
            if (c.contains("file")) line += " " + c["file"].get<std::string>();
            if (c.contains("id")) line += " #" + std::to_string(c["id"].get<unsigned>());
            out.push_back(line);
        }
        return out;
    }
    gust::Scene* scene = nullptr;

public:
    // Test case names for parameterised tables.
    static std::string caseName(std::string n) {
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    }
};
