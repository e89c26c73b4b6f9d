// The log file stays bounded: past its size it is rotated, keeping one older copy.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(LogFileTest, RotatesPastItsSizeKeepingOneOlderCopy) {
    std::string folder = (fs::temp_directory_path() / "curbside-log-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/log.txt";
    const std::string line(1000, 'x');
    {
        Log log;
        log.setEchoToStderr(false);
        ASSERT_TRUE(log.openFile(path));
        for (int i = 0; i < 2500; ++i)  // about 2.5 MB: two rotations
            log.info("{} {}", i, line);
        log.info("last line");
    }
    EXPECT_LT(fs::file_size(path), static_cast<uintmax_t>(Log::kRotateBytes));
    EXPECT_GE(fs::file_size(path + ".1"), static_cast<uintmax_t>(Log::kRotateBytes));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    std::ifstream newest(path);
    std::string first;
    std::getline(newest, first);
    EXPECT_TRUE(first.starts_with("[info] 20")) << "the newest lines are in the file: " << first;

    // A file left full by an earlier run is rotated when opened again.
    std::ofstream(path, std::ios::app) << std::string(Log::kRotateBytes, 'y') << "\n";
    {
        Log log;
        log.setEchoToStderr(false);
        ASSERT_TRUE(log.openFile(path));
        log.info("fresh run");
    }
    EXPECT_LT(fs::file_size(path), 100u);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
