// Files written in the background: readers never see half a file, completions come on the
// game thread in order, and a picture being saved is read from memory meanwhile.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "RenderFixture.h"
#include "TestDir.h"
#include "platform/EventLog.h"
#include "platform/FileUtils.h"
#include "platform/WriteQueue.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"

using namespace gust;
using gust::test::RenderTest;

namespace {

std::string text(const std::string& path) {
    auto bytes = FileUtils::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

WriteQueue::Producer bytesOf(std::string content) {
    return [content](std::vector<uint8_t>& bytes, std::string&) {
        bytes.assign(content.begin(), content.end());
        return true;
    };
}

}  // namespace

TEST(WriteQueue, ReadersWaitForTheWholeFileAndCompletionsComeInOrderOnTheGameThread) {
    const std::string dir = freshTestDir("write_queue"), path = dir + "a.txt";
    WriteQueue& queue = WriteQueue::shared();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::string> heard;
    queue.write(
        path,
        [released](std::vector<uint8_t>& bytes, std::string&) {
            released.wait();  // still encoding when the reader comes
            bytes.assign(100000, 'x');
            return true;
        },
        [&](bool ok, const std::string&) { heard.push_back(ok ? "first" : "first failed"); });
    queue.write(path, bytesOf("second"), [&](bool ok, const std::string&) {
        heard.push_back(ok ? "second" : "second failed");
    });
    queue.write(
        path,
        [](std::vector<uint8_t>&, std::string& error) {
            error = "no picture";
            return false;
        },
        [&](bool ok, const std::string& error) {
            heard.push_back(ok ? "third" : "third failed: " + error);
        });
    EXPECT_TRUE(queue.isWriting(path));
    auto reader = std::async(std::launch::async, [&] { return text(path); });
    queue.dispatchCompletions();
    EXPECT_TRUE(heard.empty()) << "nothing is heard before it is written";
    release.set_value();
    // The reader waited for every write of the file: the last one that succeeded is there.
    EXPECT_EQ(reader.get(), "second");
    EXPECT_FALSE(queue.isWriting(path));
    queue.finishAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third failed: no picture"}));
    EXPECT_EQ(text(path), "second") << "a failed write leaves the file as it was";
}

TEST_F(RenderTest, APictureSavedLaterIsReadFromMemoryUntilItsFileIsWritten) {
    const std::string dir = freshTestDir("write_queue");
    FileUtils::shared().setWritablePath(dir);
    RenderTarget* rt = RenderTarget::create(6, 4);
    rt->beginWithClear(0.2f, 0.4f, 0.6f, 0.5f);
    rt->end();
    const Image picture = rt->newImage();
    EventRecorder rec;
    std::vector<bool> done;
    rt->saveToFileLater("later.png", true, [&](bool ok) { done.push_back(ok); });
    EventLog::emit("sound", {{"op", "stopAll"}});  // asked for between the two saves
    rt->saveToFileLater("no/such/dir/x.png", true, [&](bool ok) { done.push_back(ok); });
    // Cleared after the save: the save took the picture as it was.
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();

    Texture* t = TextureCache::shared().addImage(dir + "later.png");
    EXPECT_EQ(t->getImage(), picture);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(rec.events.empty()) << "what follows a save waits for its outcome";
    WriteQueue::shared().finishAll();
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
    EXPECT_EQ(RenderTarget::pictureBeingSaved(dir + "later.png"), nullptr);
    auto saved = Image::loadPng(dir + "later.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, picture);
    // Reported once written, by the name it was given, in the order it was asked for.
    EXPECT_EQ(rec.dumped(),
              (std::vector<std::string>{
                  R"({"ev":"file","op":"write","name":"later.png","ok":true})",
                  R"({"ev":"sound","op":"stopAll"})",
                  R"({"ev":"file","op":"write","name":"no/such/dir/x.png","ok":false})"}));
    TextureCache::shared().removeAllTextures();
}

// What a background write's completion emits (the gallery call after the photo's file) keeps
// the place where it was asked for; a place left empty lets what follows it through.
TEST(EventLog, AHeldPlaceTakesWhatIsEmittedIntoItInItsOrder) {
    {
        EventRecorder rec;
        const int file = EventLog::emitLater("file", {{"name", "photo.png"}});
        const int place = EventLog::holdPlace();
        EventLog::emit("sound", {{"op", "play"}});
        const int empty = EventLog::holdPlace();
        EventLog::emit("input", {{"kind", "up"}});
        EventLog::complete(file, {{"ok", true}});
        EventLog::complete(place, {{"ok", true}});  // a place is no event to complete
        EXPECT_EQ(rec.dumped(),
                  (std::vector<std::string>{R"({"ev":"file","name":"photo.png","ok":true})"}));
        EventLog::fillPlace(place, [] {
            EventLog::emit("java", {{"method", "saveToGallry"}});
            EventLog::emit("msgbox", {{"title", "Saved"}});
        });
        EventLog::fillPlace(empty, [] {});
        EXPECT_EQ(
            rec.dumped(),
            (std::vector<std::string>{
                R"({"ev":"file","name":"photo.png","ok":true})",
                R"({"ev":"java","method":"saveToGallry"})", R"({"ev":"msgbox","title":"Saved"})",
                R"({"ev":"sound","op":"play"})", R"({"ev":"input","kind":"up"})"}));
    }
    // Nobody listening: nothing is held, and what fills the place still runs.
    const int none = EventLog::holdPlace();
    EXPECT_EQ(none, 0);
    bool ran = false;
    EventLog::fillPlace(none, [&] { ran = true; });
    EXPECT_TRUE(ran);
}
