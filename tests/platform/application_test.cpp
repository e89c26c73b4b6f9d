// The application services: data folder, identifier, opening addresses, quit, sleep, memory.
#include "engine/platform/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform_test_util.h"

namespace engine {
namespace {

using test::LogCapture;
using test::TempFolder;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null `value` removes the variable for the scope, which is different from passing an empty
    // string: that leaves it set but empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the pointer from `getenv` may
        // stop being valid when the variable is changed just below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Runs on scope exit, also when an ASSERT returns from the test early, so later tests in the
    // same process see the environment they started with.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers here pass string
    // literals.
    const char* name_;
    // Empty means the variable was not set before, so the destructor unsets it again. A variable
    // that was set to "" is held as an empty string and restored as such.
    std::optional<std::string> old_;
};

bool isFolder(const std::string& path) {
    return std::filesystem::is_directory(path);
}

TEST(ApplicationDataPath, HonoursXdgDataHomeAndCreatesTheFolder) {
    TempFolder folder;
    // The trailing slash must not show up doubled in the resulting path, and `xdg` does not exist
    // yet, so the parent has to be created along with the data folder.
    ScopedEnv xdg("XDG_DATA_HOME", (folder.path() + "/xdg/").c_str());
    LogCapture capture;
    Application app(capture.log);
    EXPECT_EQ(app.dataPath(), folder.path() + "/xdg/curbside");
    EXPECT_TRUE(isFolder(app.dataPath()));
    EXPECT_TRUE(capture.lines.empty()) << capture.dump();
    struct stat st {};
    ASSERT_EQ(::stat(app.dataPath().c_str(), &st), 0);
    // The mask keeps only the permission bits and drops the file type. A plain 0777 mkdir under
    // the common umask 022 would give 0755 here, so the check needs a mode chosen on purpose.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "XDG asks for 0700 on folders it creates";
}

TEST(ApplicationDataPath, FallsBackToHomeWhenXdgDataHomeIsUnsetOrRelative) {
    TempFolder folder;
    ScopedEnv home("HOME", folder.path().c_str());
    // The cast gives the three list elements one type, since a bare `nullptr` beside string
    // literals would not deduce. Null stands for an unset variable, and the other two are values
    // that must be ignored.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
        LogCapture capture;
        Application app(capture.log);
        EXPECT_EQ(app.dataPath(), folder.path() + "/.local/share/curbside")
            << (xdg ? xdg : "unset");
        // The temporary home is shared by the three rounds, so the first creates the folder and
        // the later two must accept one that already exists.
        EXPECT_TRUE(isFolder(app.dataPath()));
    }
}

TEST(ApplicationDataPath, DataDirOptionWinsAndIsMadeAbsolute) {
    TempFolder folder;
    // Points at a folder that does not exist, so the last check of this test can tell whether the
    // variable was used although the option was given.
    ScopedEnv xdg("XDG_DATA_HOME", folder.file("ignored").c_str());
    {
        LogCapture capture;
        Application app(capture.log, folder.file("a/b/c/"));
        EXPECT_EQ(app.dataPath(), folder.file("a/b/c"));
        EXPECT_TRUE(isFolder(app.dataPath()));
    }
    // The working directory belongs to the whole process, so it is saved here and put back before
    // `folder` is deleted and other tests run.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    {
        LogCapture capture;
        Application app(capture.log, std::string("relative"));
        EXPECT_EQ(app.dataPath(), folder.file("relative"));
        EXPECT_TRUE(isFolder(folder.file("relative")));
    }
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(folder.file("ignored")));
}

TEST(ApplicationDataPath, AFolderThatCannotBeCreatedIsLogged) {
    TempFolder folder;
    // The temporary stream closes at the end of this statement and leaves a regular file. Using it
    // as the parent of `data` then makes the folder creation fail, whatever the user's
    // permissions.
    std::ofstream(folder.file("file")) << "x";
    LogCapture capture;
    Application app(capture.log, folder.file("file/data"));
    // The path is still reported after the failure; the error line in the log is what tells the
    // two cases apart.
    EXPECT_EQ(app.dataPath(), folder.file("file/data"));
    EXPECT_EQ(capture.count(LogLevel::Error, {"cannot create the data folder"}), 1)
        << capture.dump();
}

class ApplicationTest : public ::testing::Test {
protected:
    TempFolder folder;
    LogCapture capture;
    // Declared last on purpose: it is built from `capture` and `folder`, and members are destroyed
    // in reverse order, so both outlive it.
    Application app{capture.log, folder.file("data")};
};

TEST_F(ApplicationTest, IdentifierIsABuildSettingThatCanBeReplaced) {
    EXPECT_EQ(app.identifier(), "com.curbside.game");
    app.setIdentifier("com.curbside.testing");
    EXPECT_EQ(app.identifier(), "com.curbside.testing");
}

TEST_F(ApplicationTest, OpensWebAndStoreAddressesAndRecordsThem) {
    const std::vector<std::string> accepted = {
        "https://play.google.com/store/apps/details?id=com.curbside.game",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/Path?q=1#frag",
        "market://details?id=com.curbside.game&referrer=utm_source%3Dcurbside",
        "market://search?q=pub:Curbside",
    };
    for (const auto& url : accepted)
        app.openUrl(url);
    // Equality of the whole list checks order and spelling too: the upper-case address must be
    // recorded as given, not lowered or normalised.
    EXPECT_EQ(app.openedUrls(), accepted);
    for (const auto& url : accepted) {
        EXPECT_EQ(capture.count(LogLevel::Info, {"open url: " + url}), 1) << url;
    }
    EXPECT_EQ(capture.count(LogLevel::Warning), 0) << capture.dump();
}

TEST_F(ApplicationTest, RefusesEverythingElse) {
    // One bad trait per entry: wrong scheme, missing host, missing slashes, a space, control bytes
    // or non-ASCII bytes. The explicit length 22 keeps an embedded NUL: 20 characters of address,
    // the NUL, then `x`. Without it the string would end at the NUL and be an acceptable address.
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "/etc/passwd",
        "--help",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "smb://server/share",
        "https:",
        "https://",
        "https:///local/path",
        "https:example.com",
        "market:",
        "https://exa mple.com",
        "https://example.com/\n--version",
        std::string("https://example.com/\0x", 22),
        "https://ex\xc3\xa4mple.com",
    };
    app.setWindowed(true);  // nothing may reach xdg-open either
    for (const auto& url : refused)
        app.openUrl(url);
    EXPECT_TRUE(app.openedUrls().empty());
    EXPECT_EQ(capture.count(LogLevel::Warning, {"open url refused"}),
              static_cast<int>(refused.size()))
        << capture.dump();
    EXPECT_EQ(capture.count(LogLevel::Info), 0) << capture.dump();
    // A raw newline from a refused address would let its tail look like a log line of its own.
    for (const LogLine& line : capture.lines) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "control bytes are escaped";
    }
}

// Child processes of this process, zombies included, from /proc.
int childProcesses() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only folders with purely numeric names under /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may exit between the listing and this open. The text is then empty, no
        // parenthesis is found, and the entry is skipped.
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may itself contain spaces or parentheses, so
        // parsing starts after the last one. From `42 (a) b) S 7` the rest is ` S 7`: state S,
        // parent 7.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 &&
            parent == ::getpid()) {
            ++count;
        }
    }
    return count;
}

TEST_F(ApplicationTest, WindowedRunHandsTheAddressToXdgOpenAsOneArgumentAndReapsIt) {
    // A stand-in xdg-open that records its arguments, first on PATH.
    const std::string bin = folder.file("bin");
    std::filesystem::create_directory(bin);
    const std::string out = folder.file("args");
    {
        std::ofstream script(bin + "/xdg-open");
        // The script writes the argument count, then each argument on its own line. It writes to a
        // side file and renames it, so once `out` exists it is complete and the polling loop below
        // cannot read half of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".tmp'\nmv '" << out
               << ".tmp' '" << out << "'\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // The old PATH stays behind the new folder because the script itself needs to find `mv`.
    ScopedEnv path("PATH", (bin + ":" + (oldPath ? oldPath : "/usr/bin:/bin")).c_str());

    // Shell syntax in an address stays text: no shell ever sees it.
    const std::string url = "https://example.com/a;b&c|d`id>" + folder.file("pwned") + "`$(id)";
    app.setWindowed(true);
    app.openUrl(url);

    // One deadline covers both waiting loops, so the test spends about ten seconds at most on
    // waiting before its checks fail.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(out);
    std::string argc, argument;
    std::getline(in, argc);
    std::getline(in, argument);
    EXPECT_EQ(argc, "1");
    EXPECT_EQ(argument, url);
    // A shell would have run the backquoted part of the address and created this file through its
    // redirection.
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned")));

    // The script exits only after its result file has appeared, so reaping may lag behind. Zombies
    // are counted too, which means zero is reached only once the child has been waited for.
    while (childProcesses() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(childProcesses(), 0) << "xdg-open was not reaped";
    EXPECT_EQ(capture.count(LogLevel::Error), 0) << capture.dump();
}

TEST_F(ApplicationTest, MissingXdgOpenIsLoggedNotThrown) {
    // This folder is never created, so the lookup of `xdg-open` finds nothing.
    ScopedEnv path("PATH", folder.file("empty-bin").c_str());
    app.setWindowed(true);
    app.openUrl("https://example.com");
    // The address counts as opened even though the launch failed.
    EXPECT_EQ(app.openedUrls().size(), 1u);
    EXPECT_EQ(capture.count(LogLevel::Error, {"cannot open url", "xdg-open"}), 1) << capture.dump();
}

TEST_F(ApplicationTest, QuitIsRequestedOnce) {
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(capture.count(LogLevel::Info, {"quit"}), 1);
}

TEST_F(ApplicationTest, SleepTimeoutIsStored) {
    EXPECT_EQ(app.sleepTimeout(), Application::kSystemSleepSetting);
    app.setSleepTimeout(Application::kNeverSleep);
    EXPECT_EQ(app.sleepTimeout(), -1);
    app.setSleepTimeout(30);
    EXPECT_EQ(app.sleepTimeout(), 30);
}

TEST_F(ApplicationTest, SystemMemoryIsMemTotalInMegabytes) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kilobytes = 0;
    meminfo >> name >> kilobytes;
    ASSERT_EQ(name, "MemTotal:");
    EXPECT_GT(app.systemMemoryMB(), 0);
    // Integer division rounds down: 16303412 kB gives 15921 MB.
    EXPECT_EQ(app.systemMemoryMB(), kilobytes / 1024);
    EXPECT_EQ(app.systemMemoryMB(), app.systemMemoryMB());
}

TEST_F(ApplicationTest, LowMemoryListenersAreCalledInOrderUntilRemoved) {
    std::vector<int> calls;
    auto first = app.addLowMemoryListener([&] { calls.push_back(1); });
    app.addLowMemoryListener([&] { calls.push_back(2); });
    app.notifyLowMemory();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    app.removeLowMemoryListener(first);
    // This listener registers another one while the notice is being delivered. The list must
    // tolerate growing at that moment, and the newcomer must not run in the same round, hence {2,
    // 3} below.
    app.addLowMemoryListener([&] {
        calls.push_back(3);
        app.addLowMemoryListener([&] { calls.push_back(4); });  // runs from the next notice
    });
    calls.clear();
    app.notifyLowMemory();
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(ApplicationTest, FallingAvailableMemoryNotifiesOnceUntilItHasRecovered) {
    int notices = 0;
    app.addLowMemoryListener([&] { ++notices; });
    const int total = app.systemMemoryMB();
    const auto share = [&](double s) { return static_cast<int>(total * s); };
    struct Step {
        double available;  // share of the total
        int notices;       // heard so far
    };
    const Step steps[] = {
        {0.50, 0},             // plenty
        {0.04, 1},             // below 5%: one notice
        {0.01, 1},             // lower still: no second one
        {0.08, 1},             // above 5% but not yet twice that: still low
        {0.03, 1}, {0.20, 1},  // recovered
        {0.02, 2},             // low again
    };
    for (const Step& step : steps) {
        // The steps share one app, so each builds on the state left by the one before. With a
        // total of 16000 MB, 640 is below the limit of 800 and notifies, 1280 is still under the
        // recovery mark of 1600, and 3200 clears the low state so that 320 notifies again.
        app.observeAvailableMemory(share(step.available));
        EXPECT_EQ(notices, step.notices) << step.available;
    }
    app.watchMemory();  // this machine's figure, read for real; the low state holds a notice back
    // Holds on any machine: plenty of memory would only clear the low state, and little memory
    // finds it already set.
    EXPECT_EQ(notices, 2);
}

}  // namespace
}  // namespace engine
