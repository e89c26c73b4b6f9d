// program_run — runs a shell command or the real `curbside` program (CURBSIDE_BIN, set by
// CTest) from a test and collects what it printed and how it exited.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

struct ProgramRun {
    std::string output;   // what it printed (stdout, and stderr unless dropped)
    int exitStatus = -1;  // its exit code, -1 when it did not exit normally
};

enum class Stderr { Kept, Dropped };

// `command` is built by the test from paths and flags of its own.
inline ProgramRun runCommand(const std::string& command, Stderr err = Stderr::Kept) {
    ProgramRun run;
    const std::string redirect = err == Stderr::Kept ? " 2>&1" : " 2>/dev/null";
    FILE* pipe = popen((command + redirect).c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The game program's path, or empty when CTest did not say.
inline std::string curbsideBinary() {
    const char* bin = std::getenv("CURBSIDE_BIN");
    return bin ? bin : "";
}

inline ProgramRun runCurbside(const std::string& arguments, Stderr err = Stderr::Kept) {
    const std::string bin = curbsideBinary();
    if (bin.empty()) return {};
    return runCommand("'" + bin + "' " + arguments, err);
}

}  // namespace testing_support
