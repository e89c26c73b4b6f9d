// The file module's contract: what a whole-file read gives for each kind of file, and a replace
// that leaves the old file or the new one and nothing else.
#include "engine/platform/file_io.h"

#include <sys/stat.h>

#include "platform_test_util.h"

namespace engine {
namespace {

using test::filesIn;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// One row per kind of file: `make` puts it at the given path, and `status` is what reading it must
// report. The lambdas in the table capture nothing, so they convert to the plain function pointer.
struct ReadCase {
    const char* name;
    void (*make)(const std::string& path);
    FileRead::Status status;
};
// The test reads with a bound of 64, so 64 bytes must pass and 65 must not. The FIFO has no
// writer, and an ordinary blocking open for reading would wait on it forever.
const ReadCase kReads[] = {
    {"Regular", [](const std::string& p) { writeBytes(p, "twelve bytes"); }, FileRead::Status::Ok},
    {"Empty", [](const std::string& p) { writeBytes(p, ""); }, FileRead::Status::Ok},
    {"AtTheBound", [](const std::string& p) { writeBytes(p, std::string(64, 'x')); },
     FileRead::Status::Ok},
    {"OverTheBound", [](const std::string& p) { writeBytes(p, std::string(65, 'x')); },
     FileRead::Status::TooLarge},
    {"Missing", [](const std::string&) {}, FileRead::Status::Missing},
    {"Folder", [](const std::string& p) { std::filesystem::create_directory(p); },
     FileRead::Status::NotRegular},
    {"Fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, FileRead::Status::NotRegular},
};

class FileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FileReadTest, GivesTheWholeFileOrSaysWhyNot) {
    TempFolder folder;
    const std::string path = folder.file("f");
    GetParam().make(path);
    const FileRead read = readWholeFile(FileSystem::os(), path, 64);
    EXPECT_EQ(read.status, GetParam().status) << read.error;
    if (read.status == FileRead::Status::Ok) {
        EXPECT_EQ(read.bytes, readBytes(path));
    } else {
        // A failed read hands out no partial bytes, and it must give a reason.
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_FALSE(read.error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileReadTest, ::testing::ValuesIn(kReads),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FileReplaceTest, ReplacesWholeOrLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("shot.png");
    writeBytes(path, "old");
    // An empty string means success; otherwise the text describes the error.
    EXPECT_EQ(replaceFile(FileSystem::os(), path, "new bytes", Durability::Unsynced), "");
    EXPECT_EQ(readBytes(path), "new bytes");
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"shot.png"});

    // The parent folder does not exist, so the replace fails at its first step, and the message
    // must name that step.
    const std::string inMissing = folder.file("gone/shot.png");
    const std::string error = replaceFile(FileSystem::os(), inMissing, "x", Durability::Synced);
    EXPECT_NE(error.find("create"), std::string::npos) << error;
    // Follows the same convention: empty for a folder that exists, a message for one that does
    // not.
    EXPECT_EQ(syncFolder(FileSystem::os(), folder.path()), "");
    EXPECT_NE(syncFolder(FileSystem::os(), folder.file("gone")), "");
}

}  // namespace
}  // namespace engine
