/*
 * Forwards calls straight to POSIX and C library functions and passes their results through, so a
 * short read, a short write or EINTR reaches the caller as it is; only isRegular and list
 * interpret what they get back.
 */
#include "engine/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

int FileSystem::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

ssize_t FileSystem::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t FileSystem::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileSystem::fsync(int fd) {
    return ::fsync(fd);
}

int FileSystem::close(int fd) {
    return ::close(fd);
}

int FileSystem::isRegular(int fd) {
    struct stat st {};
    // Asks about the open descriptor rather than a path, so the answer stays true of the file that
    // was opened even if its name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return -1;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

int FileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int FileSystem::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int FileSystem::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

std::vector<std::string> FileSystem::list(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

FileSystem& FileSystem::os() {
    static FileSystem system;
    return system;
}

}  // namespace engine
