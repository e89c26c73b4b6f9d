// The settings store as the game and a player see it: values, persistence, the save schedule,
// recovery from damaged files, crashes in the middle of saves, and two writers on one folder.
#include "engine/platform/settings_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <thread>

#include "platform_test_util.h"

namespace engine {
namespace {

using test::filesIn;
using test::LogCapture;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Runs the static decoder on the file's raw bytes, so a test can judge a file without opening a
// store on it, which might repair it or clean up the folder. `values`, when given, receives
// whatever the decoder left, also after a failure.
bool decodes(const std::string& path, SettingsStore::Values* values = nullptr) {
    SettingsStore::Values decoded;
    std::string reason;
    bool ok = SettingsStore::decode(readBytes(path), decoded, reason);
    if (values) *values = decoded;
    return ok;
}

// Float comparison is too weak for round trips: NaN never equals itself, and -0.0f equals 0.0f.
// Comparing bit patterns settles both cases.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Must stay above `path`, whose initializer calls folder.file(): members are initialized in
    // declaration order. GoogleTest builds a new fixture for each test, so no test sees another's
    // files.
    TempFolder folder;
    std::string path = folder.file("settings");
    LogCapture capture;
};

TEST_F(SettingsStoreTest, FreshStoreReadsZeroAndWritesNothing) {
    SettingsStore store(capture.log);
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("SoundOnOff"), 0);
    EXPECT_EQ(store.getInt("LevelNumber"), 0);
    EXPECT_EQ(store.getFloat("MusicVolume"), 0.0f);
    EXPECT_FALSE(store.hasKey("SoundOnOff"));
    store.flush();
    // Ten seconds is far beyond the one-second save delay, so a save scheduled by mistake would
    // have created a file by now.
    store.tick(10.0);
    EXPECT_TRUE(filesIn(folder.path()).empty());
    // Having neither a file nor a backup is an ordinary first start, not something to warn about.
    EXPECT_TRUE(capture.lines.empty()) << capture.dump();
}

TEST_F(SettingsStoreTest, WritesAreVisibleAtOnce) {
    SettingsStore store(capture.log);
    store.open(path);
    store.setInt("LevelNumber", 7);
    EXPECT_EQ(store.getInt("LevelNumber"), 7);
    EXPECT_TRUE(store.hasKey("LevelNumber"));
    store.setInt("LevelNumber", 8);
    EXPECT_EQ(store.getInt("LevelNumber"), 8);
    store.setFloat("MusicVolume", 1.0f);
    EXPECT_EQ(store.getFloat("MusicVolume"), 1.0f);
    EXPECT_TRUE(store.hasKey("MusicVolume"));
    EXPECT_EQ(store.getInt("levelnumber"), 0) << "keys are case-sensitive";
}

TEST_F(SettingsStoreTest, LastWriteDecidesTheTypeAndOtherTypeReadsZero) {
    SettingsStore store(capture.log);
    store.open(path);
    store.setFloat("Volume", 0.5f);
    EXPECT_EQ(store.getInt("Volume"), 0);
    EXPECT_EQ(store.getFloat("Volume"), 0.5f);
    store.setInt("Volume", 3);
    EXPECT_EQ(store.getInt("Volume"), 3);
    // A getter that converted would return 3.0f here; 0.0f shows that an int entry is not visible
    // as a float.
    EXPECT_EQ(store.getFloat("Volume"), 0.0f);
    EXPECT_TRUE(store.hasKey("Volume"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningExactly) {
    struct IntCase {
        std::string key;
        int32_t value;
    };
    struct FloatCase {
        std::string key;
        float value;
    };
    // The odd keys try to confuse the file's text layout: an empty key, one holding a newline,
    // digits and a trailing space, and one with a NUL. That last one passes its length, 3 + 1 + 6
    // = 10, because a plain C string would end at the NUL. "zero written" must come back as a
    // present key, which hasKey() can tell from an absent one.
    const std::vector<IntCase> ints = {
        {"LevelNumber", 35},
        {"Privacy", 1},
        {"negative", -12345},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {"zero written", 0},
        {"", 4},
        {"key with\nnewline and end 3 ", 5},
        {std::string("nul\0inside", 10), 6},
        {"ünïcödé", 7},
    };
    // Values that a short decimal text or a plain comparison would lose: 1/3 has no finite binary
    // or decimal form, denorm_min is the smallest positive float, and the sign of -0.0f shows only
    // in its bits.
    const std::vector<FloatCase> floats = {
        {"MusicVolume", 1.0f},
        {"third", 1.0f / 3.0f},
        {"negative zero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    {
        SettingsStore store(capture.log);
        store.open(path);
        for (const auto& c : ints)
            store.setInt(c.key, c.value);
        for (const auto& c : floats)
            store.setFloat(c.key, c.value);
        store.flush();
        EXPECT_FALSE(store.hasUnsavedWrites());
    }
    SettingsStore reopened(capture.log);
    ASSERT_TRUE(reopened.open(path));
    for (const auto& c : ints) {
        EXPECT_TRUE(reopened.hasKey(c.key)) << c.key;
        EXPECT_EQ(reopened.getInt(c.key), c.value) << c.key;
    }
    for (const auto& c : floats) {
        EXPECT_EQ(bits(reopened.getFloat(c.key)), bits(c.value)) << c.key;
    }
    EXPECT_TRUE(capture.lines.empty()) << capture.dump();
}

TEST_F(SettingsStoreTest, SavesWithinOneSecondOfAWriteAndCoalescesBursts) {
    SettingsStore store(capture.log);
    store.open(path);
    store.setInt("LevelNumber", 3);
    store.tick(1.0 / 60);
    store.setInt("lockCity", 3);  // same burst
    EXPECT_TRUE(store.hasUnsavedWrites()) << "a burst of writes is saved once, a moment later";
    // 59 ticks here plus the one above make 60/60, about one second since the first write. The
    // second write came a tick later and must not push the save back.
    for (int frame = 1; frame < 60; ++frame)
        store.tick(1.0 / 60);
    EXPECT_FALSE(store.hasUnsavedWrites());

    // Opened while `store` is still alive, so the values can only come from the save made by
    // tick(), not from the destructor.
    SettingsStore peer(capture.log);
    peer.open(path);
    EXPECT_EQ(peer.getInt("LevelNumber"), 3);
    EXPECT_EQ(peer.getInt("lockCity"), 3);
}

TEST_F(SettingsStoreTest, RewritingTheSameValueIsNotAWrite) {
    SettingsStore store(capture.log);
    store.open(path);
    store.setInt("LevelNumber", 3);
    store.flush();
    // Repeats the value already saved. If this counted as a write, code that sets the same value
    // every frame would keep the disk busy.
    store.setInt("LevelNumber", 3);
    EXPECT_FALSE(store.hasUnsavedWrites());
}

TEST_F(SettingsStoreTest, DestroyingTheStoreSavesPendingWrites) {
    {
        SettingsStore store(capture.log);
        store.open(path);
        store.setInt("SoundOnOff", 1);
    }
    SettingsStore reopened(capture.log);
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("SoundOnOff"), 1);
}

// Works on encoded bytes in memory, with no file involved. The decoder has to notice damage by
// itself, since the recovery tests below depend on that verdict to choose the backup.
TEST_F(SettingsStoreTest, FileFormatRejectsEveryTruncationAndEveryFlippedByte) {
    SettingsStore::Values values = {{"LevelNumber", int32_t{7}}, {"MusicVolume", 1.0f}};
    const std::string bytes = SettingsStore::encode(values);
    SettingsStore::Values decoded;
    std::string reason;
    ASSERT_TRUE(SettingsStore::decode(bytes, decoded, reason)) << reason;
    EXPECT_EQ(decoded, values);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(SettingsStore::decode(bytes.substr(0, n), decoded, reason)) << n;
        // `decoded` was full after the successful call above, so this also checks that a failed
        // decode clears old contents instead of leaving them for the caller.
        EXPECT_TRUE(decoded.empty());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 0x01 turns '7' into '6', still a well-formed number; 0x20 switches the case of a letter,
        // giving a different valid key; 0x80 leaves ASCII. Parsing alone would accept the first
        // two kinds.
        for (unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ flip);
            EXPECT_FALSE(SettingsStore::decode(damaged, decoded, reason)) << i << " " << int(flip);
        }
    }
    EXPECT_FALSE(SettingsStore::decode(bytes + "x", decoded, reason));
}

// Damage done to the main file after two saves (LevelNumber 7, then 8): the store must start from
// the last good copy (7), say so naming the file, and repair the main file without touching it.
struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. It gets the
    // intact bytes and returns the damaged ones.
    std::string (*apply)(const std::string& good);
};

// Each entry becomes its own test. The garbage keeps the original length, so size alone does not
// give it away, and the version entry replaces only the first line and leaves the rest intact.
const Damage kDamages[] = {
    {"truncated to half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"one byte short", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"truncated to nothing", [](const std::string&) { return std::string(); }},
    {"garbage", [](const std::string& g) { return std::string(g.size(), '\x9c'); }},
    {"flipped value byte",
     [](const std::string& g) {
         std::string d = g;
         // Relies on the value being stored as a space, 8 and a newline; +1 skips the space. The
         // result reads as a valid 9, so it must be rejected for its content and not its syntax.
         d[d.find(" 8\n") + 1] = '9';
         return d;
     }},
    {"future format version",
     [](const std::string& g) { return "curbside-settings 99" + g.substr(g.find('\n')); }},
};

class SettingsStoreDamageTest : public SettingsStoreTest,
                                public ::testing::WithParamInterface<Damage> {};

TEST_P(SettingsStoreDamageTest, StartsFromTheLastGoodCopyAndSaysSo) {
    {
        SettingsStore store(capture.log);
        store.open(path);
        store.setInt("LevelNumber", 7);
        store.flush();
        // The second save is what creates the backup: the file holding 7 becomes the .bak and 8
        // goes into the main file. The backup is therefore one save behind.
        store.setInt("LevelNumber", 8);
        store.flush();
    }
    ASSERT_TRUE(decodes(path));
    ASSERT_TRUE(decodes(path + ".bak"));
    const std::string goodCopy = readBytes(path + ".bak");
    writeBytes(path, GetParam().apply(readBytes(path)));

    SettingsStore store(capture.log);
    // True although the main file is damaged: the result tells whether usable settings were found,
    // and the backup supplied them.
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("LevelNumber"), 7);
    EXPECT_EQ(capture.count(LogLevel::Warning, {path, "damaged", path + ".bak"}), 1)
        << capture.dump();

    // No value is set before this tick, so open() itself must have scheduled the repairing save.
    store.tick(1.0);  // the main file is repaired within a second
    SettingsStore::Values repaired;
    ASSERT_TRUE(decodes(path, &repaired));
    EXPECT_EQ(repaired.at("LevelNumber"), SettingsStore::Value(int32_t{7}));
    // An ordinary save turns the previous main file into the backup. Doing that here would
    // overwrite the only good copy with the damaged bytes.
    EXPECT_EQ(readBytes(path + ".bak"), goodCopy) << "the damaged file must not replace the copy";

    store.setInt("LevelNumber", 9);
    store.flush();
    SettingsStore reopened(capture.log);
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("LevelNumber"), 9);
}

INSTANTIATE_TEST_SUITE_P(Damages, SettingsStoreDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(SettingsStoreTest, MissingMainFileIsRestoredFromTheBackup) {
    {
        SettingsStore store(capture.log);
        store.open(path);
        store.setInt("LevelNumber", 7);
        store.flush();
        store.setInt("LevelNumber", 8);
        store.flush();
    }
    std::filesystem::remove(path);
    SettingsStore store(capture.log);
    EXPECT_TRUE(store.open(path));
    // The 8 existed only in the removed file, so the player falls back by one save, to 7.
    EXPECT_EQ(store.getInt("LevelNumber"), 7);
    EXPECT_EQ(capture.count(LogLevel::Warning, {path, "missing"}), 1) << capture.dump();
}

TEST_F(SettingsStoreTest, BothCopiesDamagedStartsEmptyWithAnError) {
    // The entry has a key length, 3, and the key abc, but the file breaks off after it. The check
    // for "abc" below shows that nothing is salvaged from a rejected file.
    writeBytes(path, "curbside-settings 1\ni 3 abc 1");
    writeBytes(path + ".bak",
               "\x7f"
               "ELF garbage");
    SettingsStore store(capture.log);
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.getInt("abc"), 0);
    EXPECT_EQ(capture.count(LogLevel::Error, {path, "truncated", "empty store"}), 1)
        << capture.dump();
    // A failed open() still leaves a working store, and its next save replaces the damaged main
    // file with a readable one.
    store.setInt("LevelNumber", 1);
    store.flush();
    EXPECT_TRUE(decodes(path));
}

TEST_F(SettingsStoreTest, FailedSaveIsLoggedOnceKeptInMemoryAndRetried) {
    const std::string missingFolder = folder.file("not-yet");
    const std::string inMissing = missingFolder + "/settings";
    SettingsStore store(capture.log);
    // A missing folder looks like a first start when opening; the trouble shows only when a save
    // is tried.
    EXPECT_TRUE(store.open(inMissing));
    store.setInt("LevelNumber", 5);
    store.flush();
    store.flush();
    store.tick(1.0);
    EXPECT_EQ(store.getInt("LevelNumber"), 5);
    EXPECT_TRUE(store.hasUnsavedWrites());
    // Repeated failures give one message, so a game that runs on with an unwritable folder does
    // not flood the log.
    EXPECT_EQ(capture.count(LogLevel::Error, {"cannot save settings", inMissing}), 1)
        << capture.dump();

    std::filesystem::create_directory(missingFolder);
    // No value is set again: the unsaved state alone must make the store retry once the interval
    // has passed.
    store.tick(SettingsStore::kRetrySeconds);
    EXPECT_FALSE(store.hasUnsavedWrites());
    EXPECT_EQ(capture.count(LogLevel::Info, {"saved", inMissing, "again"}), 1) << capture.dump();
    // A first successful save has no previous file to keep, so there is no .bak, and no temporary
    // file may remain from the failed attempts.
    EXPECT_EQ(filesIn(missingFolder), std::set<std::string>{"settings"});
}

TEST_F(SettingsStoreTest, TwoStoresOnOnePathWritingAlternatelyLeaveAReadableFile) {
    SettingsStore first(capture.log);
    SettingsStore second(capture.log);
    first.open(path);
    second.open(path);
    for (int i = 1; i <= 20; ++i) {
        // Odd rounds go to `first`, even rounds to `second`. Both write "round", so a reader can
        // tell whose save came last.
        SettingsStore& writer = i % 2 ? first : second;
        writer.setInt("round", i);
        writer.setInt(i % 2 ? "first" : "second", i);
        writer.flush();

        LogCapture readerLog;
        SettingsStore reader(readerLog.log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_TRUE(readerLog.lines.empty()) << readerLog.dump();
        EXPECT_EQ(reader.getInt("round"), i) << "last writer wins";
        // From round 3 on, the writer has already saved once before; for the first save of each
        // store no backup is demanded.
        if (i > 2) {
            EXPECT_TRUE(decodes(path + ".bak")) << "the writer's previous file is the copy";
        }
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"settings", "settings.bak"}));
}

TEST_F(SettingsStoreTest, ADiskThatFillsUpMidSaveLeavesTheOldFile) {
    {
        SettingsStore store(capture.log);
        store.open(path);
        store.setInt("LevelNumber", 7);
        store.flush();
    }
    const std::string before = readBytes(path);
    // A child whose files may not grow past 64 bytes more than the current store: the kernel
    // stops its write part-way (EFBIG), as a full disk would.
    pid_t child = ::fork();
    // SIGXFSZ is ignored because its default action would kill the child at the limit; ignored, it
    // lets write() report the error to the store. The exit code carries the verdict: 2 means open
    // failed, 1 that the failure was not reported properly, 0 success.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(before.size() + 64),
                     static_cast<rlim_t>(before.size() + 64)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture childLog;
        SettingsStore store(childLog.log);
        if (!store.open(path)) ::_exit(2);
        // The key names alone take 10 * 5 + 90 * 6 = 590 bytes, well past the 64 spare ones, so
        // the save is certain to hit the limit.
        for (int i = 0; i < 100; ++i)
            store.setInt("key " + std::to_string(i), i);
        store.flush();
        const bool failedAndSaidSo =
            store.hasUnsavedWrites() && childLog.count(LogLevel::Error, {"cannot save"}) == 1;
        ::_exit(failedAndSaidSo ? 0 : 1);  // without the destructor's save
    }
    // Also protects the next call: after a failed fork() the value is -1, and waitpid(-1) would
    // wait for any child.
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Identical bytes mean the new contents never went into the main file directly, but into a
    // separate file that replaces it only when complete.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"settings", "settings.bak"}))
        << "the partial temporary file is removed";
    SettingsStore reopened(capture.log);
    EXPECT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getInt("LevelNumber"), 7);
    EXPECT_TRUE(capture.lines.empty()) << capture.dump();
}

// A child process saves in a tight loop, counting up "generation", until it is killed.
[[noreturn]] void saveForever(const std::string& path, const std::string& owner) {
    // The child has its own log, with the echo off so that its messages do not mix with the test's
    // output.
    Log log;
    log.setEchoToStderr(false);
    SettingsStore store(log);
    if (!store.open(path)) ::_exit(3);
    // Continues from the stored count, so generations keep rising from one child to the next and
    // the parent can detect a lost save.
    int32_t generation = store.getInt("generation");
    for (;;) {
        ++generation;
        store.setInt("generation", generation);
        store.setInt("owner " + owner, generation);
        // The remainder limits the file to 32 slot keys however long the loop runs: generation 33
        // writes "slot 1" again.
        store.setInt("slot " + std::to_string(generation % 32), generation);
        store.setFloat("half", static_cast<float>(generation) / 2);
        store.flush();
    }
}

// The child never returns into the test code: it loops until killed or leaves through _exit(3).
// Callers must check for -1 before passing the result to killAndReap(), since kill(-1) signals
// every process the user may signal.
pid_t startSaver(const std::string& path, const std::string& owner) {
    pid_t child = ::fork();
    if (child == 0) saveForever(path, owner);
    return child;
}

// SIGKILL cannot be caught, so no destructor gets to save. Waiting afterwards ensures the child
// has stopped writing before the parent inspects the folder, and leaves no zombie.
void killAndReap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_F(SettingsStoreTest, KillNineInTheMiddleOfSavesNeverLeavesAnUnreadableStore) {
    {
        SettingsStore store(capture.log);
        store.open(path);
        // Seeds a valid file, so that a child killed before its first save still leaves something
        // to read.
        store.setInt("generation", 0);
        store.flush();
    }
    int32_t last = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = startSaver(path, "only");
        ASSERT_GT(child, 0);
        // Spreads the kills over 300 to 20299 microseconds without random numbers, so a run can be
        // repeated: round 0 waits 300, round 1 8219, round 2 16138.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + (round * 7919) % 20000));
        killAndReap(child);

        LogCapture readerLog;
        SettingsStore reader(readerLog.log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(readerLog.problems(), 0) << "round " << round << "\n" << readerLog.dump();
        // Equality is allowed because a child may be killed before it completes any save.
        EXPECT_GE(reader.getInt("generation"), last) << "a saved generation was lost";
        last = reader.getInt("generation");
        EXPECT_TRUE(decodes(path));
        // An early kill can come before any second save, so the backup may not exist yet.
        if (std::filesystem::exists(path + ".bak")) {
            EXPECT_TRUE(decodes(path + ".bak"));
        }
        // open() removed the temporary files the killed writer left behind.
        for (const std::string& name : filesIn(folder.path())) {
            EXPECT_TRUE(name == "settings" || name == "settings.bak") << name;
        }
    }
    // Without this, the test would pass even if each child died before saving and nothing had been
    // exercised.
    EXPECT_GT(last, 0) << "the writers never got to save";
}

TEST_F(SettingsStoreTest, TwoProcessesSavingAtOnceLeaveAReadableStore) {
    for (int round = 0; round < 5; ++round) {
        pid_t a = startSaver(path, "a");
        pid_t b = startSaver(path, "b");
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // Kill them mid-save once both files exist, however slowly a loaded machine starts
        // the two children.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A readable backup needs at least two saves, so the loop ends only when saving is well
        // under way. If the deadline passes first, the checks below report the failure. Later
        // rounds find the files of the previous one and go on at once.
        while (!(decodes(path) && decodes(path + ".bak")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        killAndReap(a);
        killAndReap(b);

        LogCapture readerLog;
        SettingsStore reader(readerLog.log);
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(readerLog.problems(), 0) << readerLog.dump();
        EXPECT_GT(reader.getInt("generation"), 0);
        // Either key is enough: the two processes overwrite each other's file, and which one saved
        // last is left to chance.
        EXPECT_TRUE(reader.hasKey("owner a") || reader.hasKey("owner b"));
        EXPECT_TRUE(decodes(path));
        EXPECT_TRUE(decodes(path + ".bak"));
    }
}

}  // namespace
}  // namespace engine
