/*
 * These tests check a key-value settings store through real files: what is set must come back with
 * its type after a reopen, and damage to the file or a flush stopped halfway must never leave a
 * mixture. Most tests write through one store, then open a second one on the same folder, so that
 * the values checked come from disk and not from memory. Failures are injected by handing the
 * store a table of system calls that counts them and fails at a chosen one. The tests of the
 * shared store and folder change process-wide state and put the previous writable path back at the
 * end.
 */
#include "platform/SettingsStore.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "TestDir.h"
#include "platform/FileUtils.h"

namespace fs = std::filesystem;
using gust::FileSystemCalls;
using gust::SettingsStore;

namespace {

// Binary mode keeps line endings and nul bytes as they are on disk. A file that can't be opened
// reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and a store
// can open the file right after.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Directory order is unspecified, so a comparison with more than one expected name would need
// sorting first.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

// System calls that fail from the `failAt`-th call on (counting every call of a flush). With
// `powerCut` every later call fails too, as if the machine stopped there, and the failing write
// still puts half of its bytes on disk.
struct FaultyCalls {
    // Calls are numbered from 1, across open, write, fsync, close, rename and unlink together.
    int failAt = 0;
    bool powerCut = false;
    int count = 0;

    // With failAt 3, calls 1 and 2 pass and call 3 fails. Call 4 passes again after a single
    // failure, which lets the store tidy up, but fails after a power cut.
    bool fails() {
        ++count;
        bool fail = powerCut ? count >= failAt : count == failAt;
        if (fail) errno = EIO;
        return fail;
    }

    // The returned functions hold a pointer to this object, so it must outlive every store that
    // uses them.
    FileSystemCalls calls() {
        const auto& real = FileSystemCalls::posix();
        return {
            [this, &real](const char* p, int f, unsigned m) {
                return fails() ? -1 : real.open(p, f, m);
            },
            [this, &real](int fd, const void* d, size_t n) -> long {
                if (!fails()) return real.write(fd, d, n);
                if (powerCut) real.write(fd, d, n / 2);
                // Set again because the real half write may have changed errno since fails() set
                // it.
                errno = EIO;
                return -1;
            },
            [this, &real](int fd) { return fails() ? -1 : real.fsync(fd); },
            [this, &real](int fd) {
                bool fail = fails();
                int r = real.close(fd);  // the descriptor goes away either way
                return fail ? -1 : r;
            },
            [this, &real](const char* a, const char* b) {
                return fails() ? -1 : real.rename(a, b);
            },
            [this, &real](const char* p) { return fails() ? -1 : real.unlink(p); },
        };
    }
};

TEST(SettingsStore, UnwrittenKeysReadTheirDefaults) {
    SettingsStore store;
    store.open(freshTestDir("settings"));
    EXPECT_FALSE(store.getBool("IsLocalAppLanguage"));
    EXPECT_EQ(store.getInt("MyMultiLanguageID"), 0);
    EXPECT_EQ(store.getFloat("volume"), 0.f);
    EXPECT_EQ(store.getString("name"), "");
    EXPECT_TRUE(store.getBool("flag", true));
    EXPECT_EQ(store.getInt("n", 7), 7);
    EXPECT_EQ(store.getString("name", "x"), "x");

    store.setInt("n", 3);
    EXPECT_EQ(store.getInt("n", 7), 3);
    // The stored 3 is non-zero and so reads as true, while the next line shows that a number is
    // not turned into text: the default comes back.
    EXPECT_TRUE(store.getBool("n"));  // numbers read as bools the usual way
    EXPECT_EQ(store.getString("n", "x"), "x");
}

TEST(SettingsStore, AwkwardKeysAndValuesSurviveAReopen) {
    // The last text is built with its length, 8, because a plain literal would end at the nul.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "with \"quotes\" and \\backslash\\",
        "two\nlines\r\n",
        "tab\there",
        "Grüße, 中文, emoji 🪁",
        "{\"looks\": \"like json\"}",
        "= : , ;",
        std::string("nul\0byte", 8),
    };
    std::string dir = freshTestDir("settings");
    {
        SettingsStore store;
        store.open(dir);
        // Each text serves both as a key and as a value: key i holds text i + 1, and the last key
        // wraps round to the empty first text. The integers run from -4 to 4, so negative values
        // and zero are covered too.
        for (size_t i = 0; i < texts.size(); ++i) {
            store.setString(texts[i], texts[(i + 1) % texts.size()]);
            store.setInt("int " + texts[i], int(i) - 4);
        }
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        store.setFloat("seven tenths", 0.7f);
        store.setFloat("tiny", 1e-30f);
        store.setFloat("whole", 2.f);
        store.setBool("yes", true);
        store.setBool("no", false);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again;
    again.open(dir);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again.getString(texts[i]), texts[(i + 1) % texts.size()]) << texts[i];
        EXPECT_EQ(again.getInt("int " + texts[i]), int(i) - 4);
    }
    EXPECT_EQ(again.getInt("min"), INT_MIN);
    EXPECT_EQ(again.getInt("max"), INT_MAX);
    EXPECT_EQ(again.getFloat("seven tenths"), 0.7f);
    EXPECT_EQ(again.getFloat("tiny"), 1e-30f);
    EXPECT_EQ(again.getFloat("whole"), 2.f);
    EXPECT_EQ(again.getInt("whole"), 2);
    EXPECT_TRUE(again.getBool("yes", false));
    EXPECT_FALSE(again.getBool("no", true));
    // 0.7f widened to double is about 0.69999999, so finding those digits would mean the float was
    // written with double precision instead of its short form.
    EXPECT_EQ(readText(again.filePath()).find("0.699999"), std::string::npos);
}

TEST(SettingsStore, TextThatIsNotUtf8IsStoredWithReplacementCharacters) {
    std::string dir = freshTestDir("settings");
    SettingsStore store;
    store.open(dir);
    store.setString("k", "ok \xff\xfe end");
    // Each of the two invalid bytes becomes its own U+FFFD, three bytes in UTF-8. This is already
    // so before the flush, so memory and file agree.
    EXPECT_EQ(store.getString("k"), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
    ASSERT_TRUE(store.flush());
    SettingsStore again;
    again.open(dir);
    EXPECT_EQ(again.getString("k"), store.getString("k"));
}

TEST(SettingsStore, AFlushInterruptedAtAnyStepLeavesOldOrNewContentWhole) {
    for (bool powerCut : {false, true}) {
        // There is no upper bound, because the number of calls in a flush isn't fixed here. If a
        // flush makes N calls, rounds 1 to N each fail at a different one, and round N + 1 reaches
        // no failure and ends the loop.
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE((powerCut ? "power cut at call " : "failed call ") +
                         std::to_string(failAt));
            std::string dir = freshTestDir("settings");
            {
                SettingsStore before;
                before.open(dir);
                before.setString("word", "old");
                ASSERT_TRUE(before.flush());
            }
            FaultyCalls faults{failAt, powerCut};
            bool flushed;
            {
                SettingsStore store;
                store.open(dir);
                // The value is long so that half a write leaves an obviously cut-off text, and a
                // second key is added so that a mixture of old and new can be told apart.
                store.setString("word", std::string(5000, 'n'));
                store.setInt("count", 2);
                store.setFileSystemCalls(faults.calls());
                flushed = store.flush();
            }
            bool injected = faults.count >= failAt;
            // A failure at any call must be reported, even though the new content may already be
            // in place by then.
            EXPECT_EQ(flushed, !injected);

            SettingsStore after;  // the next launch
            after.open(dir);
            std::string word = after.getString("word");
            // Both keys must change together: either the long word with count 2, or "old" with no
            // count at all, which the default of -1 reveals.
            bool isNew = word == std::string(5000, 'n') && after.getInt("count") == 2;
            EXPECT_TRUE(isNew || (word == "old" && after.getInt("count", -1) == -1)) << word;
            EXPECT_FALSE(fs::exists(after.filePath() + ".corrupt"));
            // After a single failure the later calls work, so no temporary file may remain. After
            // a power cut the cleanup fails as well, and leftovers are allowed.
            if (!powerCut) {
                EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.json"});
            }

            // Whatever the interrupted flush left behind must not block the next one.
            after.setString("word", "later");
            ASSERT_TRUE(after.flush());
            SettingsStore last;
            last.open(dir);
            EXPECT_EQ(last.getString("word"), "later");
            if (!injected) break;
        }
    }
}

TEST(SettingsStore, ACorruptFileIsMovedAsideAndReadsAsEmpty) {
    // Some of these are valid JSON and still count as corrupt: a top-level array, an array as a
    // value, and an integer beyond the range of int.
    const std::vector<std::string> corrupt = {
        "",
        "{\"IsLocalAppLanguage\": true, \"MyMultiLanguageID\": 1",
        std::string("\x00\xff garbage", 10),
        "[1, 2, 3]",
        "{\"a\": [1]}",
        "{\"a\": 99999999999}",
    };
    for (const auto& content : corrupt) {
        SCOPED_TRACE(content);
        std::string dir = freshTestDir("settings");
        std::string file = dir + SettingsStore::kFileName;
        writeText(file, content);
        // Created before open, since the message about corruption is logged while the file is
        // being loaded.
        EventRecorder rec;
        SettingsStore store;
        store.open(dir);
        // Nothing is salvaged from a damaged file: the second text has a readable true for this
        // key, yet the default is returned.
        EXPECT_FALSE(store.getBool("IsLocalAppLanguage"));
        EXPECT_EQ(store.getInt("MyMultiLanguageID"), 0);
        EXPECT_EQ(readText(file + ".corrupt"), content);
        EXPECT_TRUE(rec.logged("corrupt"));

        store.setInt("MyMultiLanguageID", 19);
        ASSERT_TRUE(store.flush());
        SettingsStore again;
        again.open(dir);
        EXPECT_EQ(again.getInt("MyMultiLanguageID"), 19);
    }
}

TEST(SettingsStore, ASecondCorruptFileDoesNotReplaceTheFirst) {
    std::string dir = freshTestDir("settings");
    std::string file = dir + SettingsStore::kFileName;
    writeText(file, "first{");
    SettingsStore().open(dir);
    // The first open moved the file away, so this writes a new one under the same name.
    writeText(file, "second{");
    SettingsStore().open(dir);
    EXPECT_EQ(readText(file + ".corrupt"), "first{");
    EXPECT_EQ(readText(file + ".corrupt-2"), "second{");
}

TEST(SettingsStore, EverySetAndFlushIsAnEvent) {
    SettingsStore store;
    store.open(freshTestDir("settings"));
    // Recording starts after open, so the list below holds just the four sets and the flush, in
    // order.
    EventRecorder rec;
    store.setBool("IsLocalAppLanguage", true);
    store.setInt("MyMultiLanguageID", 19);
    store.setFloat("volume", 0.7f);
    store.setString("name", "Kite \"one\"");
    store.flush();
    EXPECT_EQ(rec.dumped(), (std::vector<std::string>{
                                R"({"ev":"setting","key":"IsLocalAppLanguage","value":true})",
                                R"({"ev":"setting","key":"MyMultiLanguageID","value":19})",
                                R"({"ev":"setting","key":"volume","value":0.7})",
                                R"({"ev":"setting","key":"name","value":"Kite \"one\""})",
                                R"({"ev":"setting","op":"flush"})",
                            }));
}

TEST(SettingsStore, SharedStoreOpensTheWritableFolderOnFirstUse) {
    std::string dir = freshTestDir("settings");
    auto& files = gust::FileUtils::shared();
    std::string previous = files.getWritablePath();
    files.setWritablePath(dir);
    auto& store = SettingsStore::shared();
    // The shared store may already be open on another folder from earlier use; after a reset, the
    // next access opens the current writable folder.
    store.reset();
    store.setInt("Photo_main", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.filePath(), dir + SettingsStore::kFileName);
    // Forgets the values in memory, so the 4 read next has to come from the file.
    store.reset();
    EXPECT_EQ(store.getInt("Photo_main"), 4);
    // Reset once more so that later users don't keep a store tied to this test's folder.
    store.reset();
    files.setWritablePath(previous);
}

// Full paths built on it are then never looked up along the asset search path.
TEST(FileUtils, ARelativeWritableFolderIsKeptAbsolute) {
    auto& files = gust::FileUtils::shared();
    std::string previous = files.getWritablePath();
    files.setWritablePath("some/data");
    // The current directory is put in front and a closing slash added, so a file name can be
    // appended directly.
    EXPECT_EQ(files.getWritablePath(), std::filesystem::current_path().string() + "/some/data/");
    std::filesystem::remove_all("some");
    files.setWritablePath(previous);
}

}  // namespace

// A host whose process may end without notice writes every change through: the file on disk
// holds each value as soon as it is set, without a flush from the game.
TEST(SettingsStore, FlushOnWriteKeepsTheFileCurrentAfterEverySet) {
    std::string dir = freshTestDir("settings-write-through");
    SettingsStore store;
    store.open(dir);
    store.setFlushOnWrite(true);
    store.setInt("MyMultiLanguageID", 4);
    // Opened while the first store is still alive and without any flush call, so the 4 can only
    // come from the write made by setInt.
    SettingsStore reader;
    reader.open(dir);
    EXPECT_EQ(reader.getInt("MyMultiLanguageID"), 4);
    store.setString("name", "Åsa");
    SettingsStore later;
    later.open(dir);
    // The write for the second key must keep the first one in the file.
    EXPECT_EQ(later.getInt("MyMultiLanguageID"), 4);
    EXPECT_EQ(later.getString("name"), "Åsa");

    store.setFlushOnWrite(false);
    store.setBool("quiet", true);  // in memory until the next flush
    SettingsStore unflushed;
    unflushed.open(dir);
    EXPECT_FALSE(unflushed.getBool("quiet"));
}
