// Feeds arbitrary arguments to the command line parser (the input split at zero bytes): it
// returns an exit code or options, never throws or crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser prints help and errors; the fuzzer's own output is on stderr.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"curbside"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    curbside::Options options;
    curbside::parseOptions(static_cast<int>(args.size()), argv.data(), options);
    return 0;
}
