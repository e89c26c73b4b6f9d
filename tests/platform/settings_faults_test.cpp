// The settings store against a failing disk: an I/O error at every step of a save and of an
// open, power cuts at every step, unreadable and non-regular files, planted temporary names and
// a store too large for its own format.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <set>

#include "engine/platform/file_io.h"
#include "engine/platform/settings_store.h"
#include "platform_test_util.h"
#include "test_file_systems.h"

namespace engine {
namespace {

using test::Call;
using test::FaultyFileSystem;
using test::filesIn;
using test::LogCapture;
using test::PowerCutFileSystem;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

const char* callName(Call call) {
    // Indexed by the enum's numeric value, so the order here must match the order of `Call`, and a
    // new enumerator needs a name here too.
    static const char* const names[] = {"open", "read", "write", "fsync", "rename", "link"};
    return names[static_cast<int>(call)];
}

// `error` is an errno value or the marker `kShortCount`, which asks for a short transfer instead
// of a failure.
struct Injected {
    int error;
    const char* name;
};
const Injected kErrors[] = {{EIO, "EIO"},
                            {ENOSPC, "ENOSPC"},
                            {EINTR, "EINTR"},
                            {FaultyFileSystem::kShortCount, "short count"}};
const Call kCalls[] = {Call::Open, Call::Read, Call::Write, Call::Fsync, Call::Rename, Call::Link};

// Two acknowledged saves: the main file holds generation 2, the backup generation 1.
void writeTwoGenerations(const std::string& path, Log& log) {
    // Uses the store's default file system, so a test's faults and call counts are not touched by
    // this preparation.
    SettingsStore store(log);
    store.open(path);
    store.setInt("first", 1);
    store.setInt("generation", 1);
    store.flush();
    store.setInt("generation", 2);
    store.setFloat("volume", 0.5f);
    // The second save turns the first file into the backup. `volume` exists only in the newer
    // file, so its absence shows that a reader fell back to the backup.
    store.flush();
}

// Every key of the two generations, at the newest value.
void expectGenerationTwo(const SettingsStore& store, const std::string& where) {
    EXPECT_EQ(store.getInt("first"), 1) << where;
    // At least 2 rather than exactly 2, because some callers have tried to save generation 3, and
    // that save may have reached the disk.
    EXPECT_GE(store.getInt("generation"), 2) << where;
    EXPECT_EQ(store.getFloat("volume"), 0.5f) << where;
}

// A dry run over the two generations: the calls of an open, or of one save after it.
FaultyFileSystem countCalls(bool ofASave) {
    FaultyFileSystem counter;
    TempFolder folder;
    LogCapture capture;
    writeTwoGenerations(folder.file("settings"), capture.log);
    SettingsStore store(capture.log, counter);
    store.open(folder.file("settings"));
    if (ofASave) {
        // Drops the calls made by the open, so that only those of the save remain in the count.
        counter.resetCounts();
        store.setInt("generation", 3);
        store.flush();
    }
    return counter;
}

TEST(SettingsFaultTest, ASaveSyncsTheNewFileAndTheFolderOnlyAndKeepsTheOldFileAsTheBackup) {
    // The first save of a fresh folder has no backup to keep; a later one links the old file.
    for (const bool fresh : {true, false}) {
        TempFolder folder;
        LogCapture capture;
        const std::string path = folder.file("settings");
        if (!fresh) writeTwoGenerations(path, capture.log);
        // Taken before the save, to compare byte for byte with the backup afterwards. A fresh
        // folder has no earlier file to read.
        const std::string previous = fresh ? "" : readBytes(path);
        FaultyFileSystem counter;
        SettingsStore store(capture.log, counter);
        store.open(path);
        counter.resetCounts();
        store.setInt("generation", 3);
        store.flush();
        // One sync is for the new file's content and one for the folder, which makes the rename
        // itself durable. The backup is the old file under a second name, so it needs no write of
        // its own.
        EXPECT_EQ(counter.count(Call::Fsync), 2) << (fresh ? "fresh" : "later");
        EXPECT_EQ(counter.count(Call::Write), 1) << "the new file only";
        if (!fresh) {
            EXPECT_EQ(readBytes(path + ".bak"), previous);
        }
        EXPECT_TRUE(capture.lines.empty()) << capture.dump();
    }
}

TEST(SettingsFaultTest, AFaultAtAnyStepOfASaveKeepsEveryAcknowledgedKey) {
    const FaultyFileSystem counter = countCalls(true);
    // Guards the loops below: a call with a count of zero would run no rounds and pass without
    // testing anything. Read is left out because a save need not read.
    for (Call call : {Call::Open, Call::Write, Call::Fsync, Call::Rename, Call::Link})
        ASSERT_GT(counter.count(call), 0) << "a save " << callName(call) << "s";
    for (Call call : kCalls) {
        // The dry run gives the number of calls, and each round then fails exactly one of them.
        // With two fsyncs, for example, the rounds fail #1 and then #2, each with the four kinds
        // of error.
        for (int nth = 1; nth <= counter.count(call); ++nth) {
            for (const Injected& injected : kErrors) {
                const std::string where = std::string(callName(call)) + " #" + std::to_string(nth) +
                                          " fails with " + injected.name;
                TempFolder folder;
                LogCapture capture;
                const std::string path = folder.file("settings");
                writeTwoGenerations(path, capture.log);

                FaultyFileSystem faulty;
                SettingsStore store(capture.log, faulty);
                ASSERT_TRUE(store.open(path)) << where;
                // Armed only after the open, so the fault falls into the save and the position
                // matches the dry run's count.
                faulty.arm(call, nth, injected.error);
                store.setInt("generation", 3);
                store.setInt("new", 7);
                store.flush();
                // The store counts as having acknowledged a save when it has no unsaved writes
                // left; from then on the new values must be found again.
                const bool acknowledged = !store.hasUnsavedWrites();
                // An interrupted call or a short count is not a disk failure, so the save has to
                // carry on and succeed.
                if (injected.error == EINTR || injected.error == FaultyFileSystem::kShortCount) {
                    EXPECT_TRUE(acknowledged) << where << ": retried and continued";
                }

                // A separate log, since the store under test may rightly log errors while the
                // reader must find nothing wrong.
                LogCapture readerLog;
                SettingsStore reader(readerLog.log);
                ASSERT_TRUE(reader.open(path)) << where << "\n" << readerLog.dump();
                EXPECT_EQ(readerLog.problems(), 0) << where << "\n" << readerLog.dump();
                expectGenerationTwo(reader, where);
                // Without an acknowledgement both outcomes are valid: the reader may see
                // generation 2 or 3, but no older state.
                if (acknowledged) {
                    EXPECT_EQ(reader.getInt("generation"), 3) << where;
                    EXPECT_EQ(reader.getInt("new"), 7) << where;
                }
                EXPECT_EQ(filesIn(folder.path()),
                          (std::set<std::string>{"settings", "settings.bak"}))
                    << where << ": no temporary file is left behind";
                // The store's destructor may save again, and it should not run into the injected
                // fault.
                faulty.disarm();
            }
        }
    }
}

TEST(SettingsFaultTest, AFaultAtAnyStepOfAnOpenLosesNothing) {
    const FaultyFileSystem counter = countCalls(false);
    for (Call call : {Call::Open, Call::Read}) {
        ASSERT_GT(counter.count(call), 0) << callName(call);
        for (int nth = 1; nth <= counter.count(call); ++nth) {
            for (const Injected& injected : kErrors) {
                const std::string where = std::string("open: ") + callName(call) + " #" +
                                          std::to_string(nth) + " fails with " + injected.name;
                TempFolder folder;
                LogCapture capture;
                const std::string path = folder.file("settings");
                writeTwoGenerations(path, capture.log);
                {
                    FaultyFileSystem faulty;
                    // Armed before the store exists, so the fault hits the open itself.
                    faulty.arm(call, nth, injected.error);
                    SettingsStore store(capture.log, faulty);
                    EXPECT_TRUE(store.open(path)) << where;
                    faulty.disarm();
                    // One failed call must not push the store down to the backup: that holds
                    // generation 1 and no `volume`, and these checks would reject it.
                    expectGenerationTwo(store, where);
                    store.setInt("new", 7);
                    store.flush();
                    EXPECT_FALSE(store.hasUnsavedWrites()) << where;
                }
                // Reads through the default file system after the faulty store is gone, so it sees
                // what really reached the disk.
                SettingsStore reader(capture.log);
                ASSERT_TRUE(reader.open(path)) << where;
                expectGenerationTwo(reader, where);
                EXPECT_EQ(reader.getInt("new"), 7) << where;
            }
        }
    }
}

// Reads of one file fail with EIO while `broken` is set; everything else is the real disk.
class UnreadableFile : public FileSystem {
public:
    explicit UnreadableFile(std::string path) : path_(std::move(path)) {}
    // Cleared by the test to let the same open store reach the file again.
    bool broken = true;

    int open(const std::string& path, int flags, mode_t mode) override {
        const int fd = FileSystem::open(path, flags, mode);
        // A read receives only a descriptor, so the link from path to descriptor has to be noted
        // here. Failed opens are not recorded.
        if (fd >= 0 && path == path_) brokenFd_ = fd;
        return fd;
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        if (broken && fd == brokenFd_) {
            errno = EIO;
            return -1;
        }
        return FileSystem::read(fd, buffer, size);
    }
    int close(int fd) override {
        // Descriptor numbers are reused. If this one were kept after the close, the next file to
        // get the same number would fail to read as well.
        if (fd == brokenFd_) brokenFd_ = -1;
        return FileSystem::close(fd);
    }

private:
    std::string path_;
    int brokenFd_ = -1;
};

TEST(SettingsFaultTest, AnIntactFileThatCannotBeReadIsNeverReplacedByItsOlderBackup) {
    TempFolder folder;
    LogCapture capture;
    const std::string path = folder.file("settings");
    writeTwoGenerations(path, capture.log);
    const std::string newest = readBytes(path);

    UnreadableFile disk(path);
    {
        SettingsStore store(capture.log, disk);
        // The open succeeds from the backup, although the main file returns an I/O error on each
        // read.
        EXPECT_TRUE(store.open(path));
        EXPECT_EQ(capture.count(LogLevel::Error, {"cannot read", path}), 1) << capture.dump();
        EXPECT_EQ(store.getInt("generation"), 1) << "works from the backup meanwhile";
        store.setInt("level", 9);
        store.flush();
        // The save is held back on purpose: the values in memory rest on the older backup, and
        // writing them would destroy the newer generation in the main file.
        EXPECT_TRUE(store.hasUnsavedWrites());
        EXPECT_EQ(readBytes(path), newest) << "the unread file is kept";

        disk.broken = false;  // the card recovers
        // Passing the whole retry interval in one tick triggers the retry at once, without real
        // waiting.
        store.tick(SettingsStore::kRetrySeconds);
        EXPECT_FALSE(store.hasUnsavedWrites());
        // The value moves from 1 to 2 because the main file has now been read. `level` was set in
        // the meantime and is laid over those values, so neither side is lost.
        EXPECT_EQ(store.getInt("generation"), 2) << "the file's values, with the writes on top";
        EXPECT_EQ(store.getInt("level"), 9);
    }
    SettingsStore reader(capture.log);
    ASSERT_TRUE(reader.open(path));
    expectGenerationTwo(reader, "after recovery");
    EXPECT_EQ(reader.getInt("level"), 9);
}

TEST(SettingsFaultTest, APowerCutAtAnyStepRecoversTheLastSyncedState) {
    // One session: open, then three acknowledged saves, each raising "generation".
    auto session = [](SettingsStore& store, const std::string& path, int& acknowledged) {
        store.open(path);
        for (int generation = 1; generation <= 3; ++generation) {
            store.setInt("generation", generation);
            store.setInt("slot " + std::to_string(generation), generation);
            store.flush();
            // Raised only when the save went through, so after a cut it stays at the last
            // generation that was promised to be on disk.
            if (!store.hasUnsavedWrites()) acknowledged = generation;
        }
    };
    const std::string folder = "/data";
    const std::string path = folder + "/settings";
    int calls = 0;
    {
        // A run without a cut measures how many calls a session makes, which gives the range of
        // cut positions for the loops below.
        PowerCutFileSystem disk(folder);
        LogCapture capture;
        SettingsStore store(capture.log, disk);
        int acknowledged = 0;
        session(store, path, acknowledged);
        ASSERT_EQ(acknowledged, 3);
        // Read while the store is still alive, so calls made by its destructor are not counted.
        calls = disk.calls();
    }
    for (bool torn : {false, true}) {
        for (int cut = 1; cut <= calls; ++cut) {
            const std::string where =
                "power cut at call " + std::to_string(cut) + (torn ? " (torn)" : "");
            PowerCutFileSystem disk(folder);
            LogCapture capture;
            int acknowledged = 0;
            {
                disk.cutAfter(cut, torn);
                SettingsStore store(capture.log, disk);
                session(store, path, acknowledged);
                // Makes sure the cut really fell inside the session; otherwise the round would
                // prove nothing.
                ASSERT_TRUE(disk.dead()) << where;
                disk.restart();  // the store's destructor saves on the restarted machine
            }
            // The destructor may have saved after the restart; cut again to drop anything
            // unsynced it left, then open as the next start would.
            disk.cutPower(torn);
            disk.restart();
            LogCapture readerLog;
            SettingsStore reader(readerLog.log, disk);
            // Must succeed even when the cut came before the first save and there is nothing to
            // restore.
            EXPECT_TRUE(reader.open(path)) << where << "\n" << readerLog.dump();
            // May be higher than the acknowledged one: a save can reach the disk and be cut off
            // before it is confirmed. With generation 1 acknowledged, finding 2 is correct and
            // finding 0 is a loss.
            EXPECT_GE(reader.getInt("generation"), acknowledged) << where << "\n" << capture.dump();
            // Each generation added its own slot key, so this notices a file that has the newest
            // number but lost earlier keys.
            for (int g = 1; g <= acknowledged; ++g)
                EXPECT_EQ(reader.getInt("slot " + std::to_string(g)), g) << where;
        }
    }
}

struct StandIn {
    const char* name;
    const char* file;  // "settings" or "settings.bak"
    bool fifo;         // else a folder
};
const StandIn kStandIns[] = {{"FifoAsMainFile", "settings", true},
                             {"FifoAsBackup", "settings.bak", true},
                             {"FolderAsMainFile", "settings", false},
                             {"FolderAsBackup", "settings.bak", false}};

class SettingsStandInTest : public ::testing::TestWithParam<StandIn> {};

TEST_P(SettingsStandInTest, NeitherHangsNorLosesTheOtherFile) {
    TempFolder folder;
    LogCapture capture;
    const std::string path = folder.file("settings");
    writeTwoGenerations(path, capture.log);
    const std::string standIn = folder.file(GetParam().file);
    // The real file goes first, because neither a FIFO nor a folder can be created under a name
    // that is taken.
    std::filesystem::remove(standIn);
    if (GetParam().fifo) {
        ASSERT_EQ(::mkfifo(standIn.c_str(), 0600), 0) << std::strerror(errno);
    } else {
        std::filesystem::create_directory(standIn);
    }
    const bool mainReplaced = std::string(GetParam().file) == "settings";

    SettingsStore store(capture.log);
    // An ordinary blocking open of a FIFO without a writer would never return, so reaching the
    // next line is part of the test.
    EXPECT_TRUE(store.open(path)) << capture.dump();
    EXPECT_EQ(store.getInt("first"), 1);
    // With the main file gone only the backup is left, and it holds generation 1. With the backup
    // gone the main file still gives 2.
    EXPECT_EQ(store.getInt("generation"), mainReplaced ? 1 : 2);
    if (mainReplaced) {
        EXPECT_EQ(capture.count(LogLevel::Warning, {"not a regular file", "restored"}), 1)
            << capture.dump();
    }
    store.setInt("new", 7);
    store.flush();
    // A folder in the main file's place is left out, because a rename cannot put a regular file
    // over a folder and the save therefore cannot land there.
    if (GetParam().fifo || !mainReplaced) {
        // A FIFO is replaced by the saved file; a folder backup is simply not rotated into.
        SettingsStore reader(capture.log);
        EXPECT_TRUE(reader.open(path));
        EXPECT_EQ(reader.getInt("new"), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(StandIns, SettingsStandInTest, ::testing::ValuesIn(kStandIns),
                         [](const auto& test) { return std::string(test.param.name); });

// Plants a symlink at the name of the first temporary file a replace creates, as an attacker who
// guessed it would, before letting the create go ahead.
class PlantingFileSystem : public FileSystem {
public:
    explicit PlantingFileSystem(std::string victim) : victim_(std::move(victim)) {}
    std::vector<std::string> created;  // temporary names opened for writing
    std::vector<int> flags;            // their open flags

    int open(const std::string& path, int openFlags, mode_t mode) override {
        // Only opens that may create a file are of interest; reads pass through untouched.
        if (openFlags & O_CREAT) {
            // Plants just once, so the second attempt finds its name free and the save can
            // complete.
            if (created.empty()) {
                EXPECT_EQ(::symlink(victim_.c_str(), path.c_str()), 0);
            }
            // Recorded before the real open, so a refused name appears in the list as well.
            created.push_back(path);
            flags.push_back(openFlags);
        }
        return FileSystem::open(path, openFlags, mode);
    }

private:
    std::string victim_;
};

TEST(SettingsFaultTest, APlantedSymlinkAtATemporaryNameCannotRedirectASave) {
    TempFolder folder;
    TempFolder outside;
    LogCapture capture;
    const std::string victim = outside.file("precious");
    writeBytes(victim, "not yours");

    PlantingFileSystem disk(victim);
    {
        SettingsStore store(capture.log, disk);
        store.open(folder.file("settings"));
        store.setInt("LevelNumber", 5);
        store.flush();
        EXPECT_FALSE(store.hasUnsavedWrites());
    }
    EXPECT_EQ(readBytes(victim), "not yours");
    // The first create fails on the planted link, so a successful save needs at least a second
    // name.
    ASSERT_GE(disk.created.size(), 2u) << "the taken name is given up for a fresh one";
    EXPECT_NE(disk.created[0], disk.created[1]);
    for (int f : disk.flags) {
        // `O_EXCL` makes the create fail if the name exists in any form, a symlink included, and
        // `O_NOFOLLOW` refuses to go through a link. Both bits must be set on each attempt, not
        // just the first.
        EXPECT_EQ(f & (O_EXCL | O_NOFOLLOW), O_EXCL | O_NOFOLLOW);
    }
    // Names carry 16 random hex digits after the writer's process id.
    const std::string name = std::filesystem::path(disk.created[1]).filename().string();
    const std::string prefix = "settings.tmp." + std::to_string(::getpid()) + "-";
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_EQ(name.size() - prefix.size(), 16u) << name;
    SettingsStore reader(capture.log);
    EXPECT_TRUE(reader.open(folder.file("settings")));
    EXPECT_EQ(reader.getInt("LevelNumber"), 5);
}

TEST(SettingsFaultTest, TheStoreNeverWritesAFileItWouldRefuseToRead) {
    TempFolder folder;
    LogCapture capture;
    const std::string path = folder.file("settings");
    SettingsStore store(capture.log);
    store.open(path);
    // A small save that works, so there is a good file on disk that the oversized one must leave
    // alone.
    store.setInt("LevelNumber", 3);
    store.flush();

    SettingsStore::Values huge;
    // Each key is 1 MiB plus its index digits, so 16 of them already take up 16 MiB before values
    // and line overhead are added.
    const std::string longKey(1u << 20, 'k');
    for (int i = 0; i < 16; ++i)
        huge[longKey + std::to_string(i)] = i;
    EXPECT_EQ(SettingsStore::encode(huge), "") << "16 MiB of keys and their lines do not fit";
    // Dropping one entry leaves 15, which brings the size back under the limit and shows that the
    // limit, not the long keys, caused the refusal.
    huge.erase(std::prev(huge.end()));
    EXPECT_FALSE(SettingsStore::encode(huge).empty()) << "15 MiB of keys still fit";

    for (int i = 0; i < 16; ++i)
        store.setInt(longKey + std::to_string(i), i);
    store.flush();
    // The values stay in memory as unsaved, and the file keeps its last good content, as the
    // reader below confirms.
    EXPECT_TRUE(store.hasUnsavedWrites());
    EXPECT_EQ(capture.count(LogLevel::Error, {"cannot save", "bytes of settings"}), 1)
        << capture.dump();
    SettingsStore reader(capture.log);
    EXPECT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getInt("LevelNumber"), 3);
}

TEST(SettingsFaultTest, AStaleTemporaryRemovedAtOpenIsLogged) {
    TempFolder folder;
    LogCapture capture;
    const pid_t dead = ::fork();
    // `_exit` ends the child without running exit handlers or flushing output buffers copied from
    // the test process.
    if (dead == 0) ::_exit(0);
    // The child is waited for next, so its id no longer belongs to a running process or a zombie
    // and can stand for a writer that has died.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string stale = "settings.tmp." + std::to_string(dead) + "-00000000deadbeef";
    // Carries this process's own id, so its writer is still running and the file must be kept.
    const std::string live = "settings.tmp." + std::to_string(::getpid()) + "-0000000000000001";
    writeBytes(folder.file(stale), "half a save");
    writeBytes(folder.file(live), "a save in progress");

    SettingsStore store(capture.log);
    store.open(folder.file("settings"));
    // Only the live temporary remains; nothing was set, so the open did not create a settings file
    // either.
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{live});
    EXPECT_EQ(capture.count(LogLevel::Info, {"removed", stale}), 1) << capture.dump();
}

}  // namespace
}  // namespace engine
