// file_system — the operating-system file calls the engine's file module makes.
//
// Owns: nothing; a thin, replaceable face over open/read/write/fsync/rename/link and friends, with
// POSIX results (-1 and errno on failure). The engine uses `FileSystem::os()`; tests hand the
// settings store a file system of their own that fails chosen calls or forgets unsynced data.
// Depends on: POSIX.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    // 1 for a regular file, 0 for anything else (folder, FIFO, device), -1 on failure.
    virtual int isRegular(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // A second name `to` for the file `from` (a hard link); fails if `to` exists.
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    // Names in `folder`, without "." and ".."; empty when it cannot be listed.
    virtual std::vector<std::string> list(const std::string& folder);

    // The operating system's own file system.
    static FileSystem& os();
};

}  // namespace engine
