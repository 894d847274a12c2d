/*
 * Checks copying of the game's saved pictures into the user's pictures folder, directly and
 * through the Java bridge calls the game makes. The direct tests cover file names, refusals and
 * older copies; the bridge tests cover what the game and the window are told afterwards. Bridge,
 * log and file settings are shared by the whole process, so those tests take their backend out
 * again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopJavaBridge.h"
#include "SharePicture.h"
#include "platform/FileUtils.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using desktop::copySharedPicture;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own root, with a data folder for the game's files beside the pictures folder.
// The pictures folder is not created here, so copying has to make it.
class SharePicture : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(TEST_BINARY_DIR) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        data = root / "data";
        pictures = root / "Pictures";
        fs::create_directories(data);
        std::ofstream(data / "Image_Save.png", std::ios::binary) << "picture one";
    }
    fs::path root, data, pictures;
    // 2024-03-05 14:07:09 local time
    std::time_t when() const {
        // Years count from 1900 and months from 0, so 124 and 2 mean March 2024. With tm_isdst at
        // -1 mktime works out daylight saving itself, and the local time in the file name comes
        // out alike in different time zones.
        std::tm t{};
        t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7, t.tm_sec = 9,
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
};

}  // namespace

TEST_F(SharePicture, CopiesIntoBreezleFolderAndNeverReplacesAnOlderCopy) {
    auto first = copySharedPicture("Image_Save.png", data.string(), pictures.string(), when());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.path, (pictures / "Breezle/Breezle-20240305-140709.png").string());
    EXPECT_EQ(readAll(first.path), "picture one");

    // The same source name and the same second as before, so the plain target name is already
    // taken and the copy must get "-2".
    std::ofstream(data / "Image_Save.png", std::ios::binary | std::ios::trunc) << "picture two";
    auto second = copySharedPicture("Image_Save.png", data.string(), pictures.string(), when());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.path, (pictures / "Breezle/Breezle-20240305-140709-2.png").string());
    EXPECT_EQ(readAll(first.path), "picture one");
    EXPECT_EQ(readAll(second.path), "picture two");
}

TEST_F(SharePicture, RefusesNamesOutsideTheWritableFolderAndMissingFiles) {
    // Lies next to the data folder, so "../secret.txt" names a file that exists. A refusal then
    // comes from the name and not from a missing file.
    std::ofstream(root / "secret.txt") << "not for sharing";
    for (const char* name :
         {"../secret.txt", "/etc/passwd", "sub/Image_Save.png", "..", ".", "", "missing.png"}) {
        auto r = copySharedPicture(name, data.string(), pictures.string(), when());
        EXPECT_FALSE(r.ok) << name;
        EXPECT_FALSE(r.error.empty()) << name;
    }
    // A refusal must come before the target folder is made, so no empty folder is left behind.
    EXPECT_FALSE(fs::exists(pictures / "Breezle")) << "nothing was copied";
    // Without a pictures folder there is nowhere to copy to, even for a good name.
    EXPECT_FALSE(copySharedPicture("Image_Save.png", data.string(), "", when()).ok);
}

TEST_F(SharePicture, TheShareCallOfTheGameCopiesAndAnswersOnlyAfterwards) {
    std::vector<std::string> posted, logged, copied;
    // The sink and the callbacks below refer to this test's local vectors, so they have to be
    // removed before it returns.
    int sink = gust::Log::addSink([&](const std::string& line) { logged.push_back(line); });
    gust::Log::setStderr(false);
    gust::FileUtils::shared().setWritablePath(data.string());
    gust::JavaBridge::shared().setBackend(std::make_unique<desktop::DesktopJavaBridge>(
        pictures.string(), [&](const std::string& name) { posted.push_back(name); },
        [&](desktop::DesktopJavaBridge::Copied what, const std::string& path) {
            EXPECT_EQ(what, desktop::DesktopJavaBridge::Copied::Share);
            copied.push_back(path);
        }));
    auto& bridge = gust::JavaBridge::shared();

    // This call is accepted and leaves a line in the log, but it posts no answer to the game.
    EXPECT_TRUE(bridge.callStaticMethod("com/quenda/breezle/breezle", "showMore",
                                        "()Lcom/quenda/breezle/breezle;"));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(bridge.callStaticMethod("org/game/Bridge", "SaveImageAndroidJNI",
                                        "(Ljava/lang/String;)V", {"Image_Save.png"}));
    // The answer is already there when the call returns, and the copy is too, as the next check
    // shows.
    EXPECT_EQ(posted, std::vector<std::string>{"saveShareCallback"});
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures / "Breezle"), fs::directory_iterator()),
              1);
    // The call returns true even for a refused name, since the method exists. The game learns of
    // success only by the posted callback, which does not come here.
    EXPECT_TRUE(bridge.callStaticMethod("org/game/Bridge", "SaveImageAndroidJNI",
                                        "(Ljava/lang/String;)V", {"../../etc/passwd"}));
    EXPECT_EQ(posted.size(), 1u) << "a refused share is not reported as done";
    ASSERT_EQ(copied.size(), 1u) << "the window names where the one copy went";
    EXPECT_EQ(fs::path(copied[0]).parent_path(), pictures / "Breezle");

    std::string all;
    for (const auto& l : logged) all += l + "\n";
    EXPECT_NE(all.find("showMore"), std::string::npos) << all;
    // The log names the full target path, so a user can find the picture.
    EXPECT_NE(all.find("shared picture saved to " + pictures.string() + "/Breezle/"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("sharing failed"), std::string::npos) << all;

    gust::JavaBridge::shared().setBackend(nullptr);
    gust::Log::removeSink(sink);
    gust::Log::setStderr(true);
}

TEST_F(SharePicture, TheGalleryTakesAPhotoOfTheDataFolderByItsFullPathOnly) {
    std::ofstream(data / "Image_Save_Plaster.png", std::ios::binary) << "photo";
    std::ofstream(root / "secret.png") << "not for the gallery";
    // The trailing slash is part of the folder here, while the share tests pass it without one.
    const std::string dir = data.string() + "/";
    auto first =
        desktop::copyGalleryPicture(dir + "Image_Save_Plaster.png", dir, pictures.string(), when());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(readAll(first.path), "photo");
    // The same photo at the same time, which must end up under a second name.
    auto second =
        desktop::copyGalleryPicture(dir + "Image_Save_Plaster.png", dir, pictures.string(), when());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_NE(second.path, first.path) << "an older copy is never replaced";

    // In turn: a file outside the folder, a way out through "..", a bare name without its folder,
    // a file that is not there, the folder itself and an empty path.
    for (const std::string& path :
         {(root / "secret.png").string(), dir + "../secret.png",
          std::string("Image_Save_Plaster.png"), dir + "missing.png", dir, std::string()}) {
        auto r = desktop::copyGalleryPicture(path, dir, pictures.string(), when());
        EXPECT_FALSE(r.ok) << path;
    }
    // The two copies made above and nothing from the refused paths.
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures / "Breezle"), fs::directory_iterator()),
              2);
}

TEST_F(SharePicture, TheGameLearnsWhetherTheGalleryTookThePhoto) {
    std::ofstream(data / "Image_Save_Plaster.png", std::ios::binary) << "photo";
    gust::Log::setStderr(false);
    gust::FileUtils::shared().setWritablePath(data.string() + "/");
    std::vector<std::string> copied;
    gust::JavaBridge::shared().setBackend(std::make_unique<desktop::DesktopJavaBridge>(
        pictures.string(), [](const std::string&) {},
        [&](desktop::DesktopJavaBridge::Copied what, const std::string& path) {
            EXPECT_EQ(what, desktop::DesktopJavaBridge::Copied::Photo);
            copied.push_back(path);
        }));
    auto& bridge = gust::JavaBridge::shared();
    const char* sig = "(Ljava/lang/String;)V";
    // Unlike the share call, this one carries its outcome in the return value: true when the photo
    // was copied, and false for the refused path below.
    EXPECT_TRUE(bridge.callStaticMethod("com/quenda/breezle/NativeBridge", "saveToGallry", sig,
                                        {data.string() + "/Image_Save_Plaster.png"}));
    EXPECT_FALSE(bridge.callStaticMethod("com/quenda/breezle/NativeBridge", "saveToGallry", sig,
                                         {"/etc/passwd"}));
    EXPECT_EQ(copied.size(), 1u) << "only the photo that was copied is named";
    // The backend's callback refers to the local vector, so it is dropped before the test ends.
    gust::JavaBridge::shared().setBackend(nullptr);
    gust::Log::setStderr(true);
}
