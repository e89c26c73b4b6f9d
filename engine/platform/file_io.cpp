/*
 * Reads whole files up to a size bound, and replaces files by preparing the new content or a hard
 * link under a temporary name and renaming it over the target. File calls go through the
 * FileSystem argument, and errno is kept before clean-up calls can change it. A caller that needs
 * the rename itself to survive a power cut calls syncFolder on the target's folder after the
 * replacement.
 */
#include "engine/platform/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Attempts of a replace whose temporary name was taken (by chance, or planted).
constexpr int kNameAttempts = 8;

// Writes all of `bytes`, continuing after interrupted calls and short counts.
bool writeAll(FileSystem& fs, int fd, std::string_view bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            error = EIO;  // no progress and no error: the device will not take more
            return false;
        }
        // After a short count the next call continues where this one stopped: if 60 of 100 bytes
        // were taken, it offers the remaining 40 from offset 60.
        done += static_cast<size_t>(n);
    }
    return true;
}

int fsyncRetrying(FileSystem& fs, int fd) {
    int rc = 0;
    do {
        rc = fs.fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

FileRead readWholeFile(FileSystem& fs, const std::string& path, size_t maxBytes) {
    FileRead result;
    auto fail = [&](FileRead::Status status, int error) {
        result.status = status;
        result.errorCode = error;
        result.error = errnoText(error);
        // Drops what was read so far, so a failed read does not hand out part of a file.
        result.bytes.clear();
        return result;
    };
    int fd = -1;
    do {
        // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
        fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed, errno);
    // Asks about the open descriptor, not the path, so the file that is checked is the one that is
    // read. The answer is 1 for regular, 0 for another kind, and anything else for a failed call.
    const int regular = fs.isRegular(fd);
    if (regular != 1) {
        const int error = errno;
        fs.close(fd);
        if (regular == 0) {
            result.status = FileRead::Status::NotRegular;
            result.error = "not a regular file";
            return result;
        }
        return fail(FileRead::Status::Failed, error);
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = fs.read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            fs.close(fd);
            return fail(FileRead::Status::Failed, error);
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        // Counts the bytes really read, so a file that grows meanwhile is caught as well. A file
        // of exactly `maxBytes` passes, and the excess held in memory is at most one buffer.
        if (result.bytes.size() > maxBytes) {
            fs.close(fd);
            result.bytes.clear();
            result.status = FileRead::Status::TooLarge;
            result.error = fmt::format("larger than {} bytes", maxBytes);
            return result;
        }
    }
    fs.close(fd);
    result.status = FileRead::Status::Ok;
    return result;
}

std::string replaceFile(FileSystem& fs, const std::string& target, std::string_view bytes,
                        Durability durability, mode_t mode) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temp = temporaryNameFor(target);
        fd = fs.open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // A taken name or an interrupted call leads to another attempt under a fresh name; any
        // other error ends the loop.
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) return fmt::format("create of the temporary file failed: {}", errnoText(errno));
    // `open` says whether the descriptor still has to be closed. The error arrives by value, so
    // close and unlink cannot overwrite it.
    auto fail = [&](std::string_view step, int error, bool open) {
        if (open) fs.close(fd);
        fs.unlink(temp);
        return fmt::format("{} of the temporary file failed: {}", step, errnoText(error));
    };
    int error = 0;
    if (!writeAll(fs, fd, bytes, error)) return fail("write", error, true);
    // Must come before the rename; otherwise a power cut could leave the target's name on a file
    // whose content never reached the disk.
    if (durability == Durability::Synced && fsyncRetrying(fs, fd) != 0)
        return fail("fsync", errno, true);
    // Linux releases the descriptor even when close is interrupted, so EINTR counts as closed. A
    // second close could hit a descriptor that another thread has just been given.
    if (fs.close(fd) != 0 && errno != EINTR) return fail("close", errno, false);
    int rc = 0;
    do {
        rc = fs.rename(temp, target);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return fail("rename", errno, false);
    return {};
}

std::string replaceWithLink(FileSystem& fs, const std::string& existing,
                            const std::string& target) {
    std::string temp;
    int rc = -1;
    for (int attempt = 0; attempt < kNameAttempts && rc != 0; ++attempt) {
        temp = temporaryNameFor(target);
        rc = fs.link(existing, temp);
        // As in replaceFile, only a taken name or an interrupted call is worth another attempt.
        if (rc != 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (rc != 0) return fmt::format("link to a temporary name failed: {}", errnoText(errno));
    do {
        rc = fs.rename(temp, target);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        fs.unlink(temp);
        return fmt::format("rename of the temporary link failed: {}", errnoText(error));
    }
    return {};
}

std::string syncFolder(FileSystem& fs, const std::string& folder) {
    int fd = -1;
    do {
        fd = fs.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return "open folder " + folder + ": " + errnoText(errno);
    const int rc = fsyncRetrying(fs, fd);
    const int error = errno;
    fs.close(fd);
    // These two errors come from file systems that cannot sync a folder, and count as success.
    if (rc != 0 && error != EINVAL && error != EROFS)
        return "fsync folder " + folder + ": " + errnoText(error);
    return {};
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "settings" has an empty parent, which could not be opened as a folder.
    return parent.empty() ? std::string(".") : parent.string();
}

std::string temporaryNameFor(const std::string& target) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // No kernel randomness: still unique per call, and O_EXCL refuses any taken name.
        static uint64_t fallback = 0;
        random = (static_cast<uint64_t>(::getpid()) << 32) ^ ++fallback ^
                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&random));
    }
    // The target's full path comes first, so the temporary lies in the same folder; rename cannot
    // move a file between file systems.
    return fmt::format("{}.tmp.{}-{:016x}", target, ::getpid(), random);
}

// Both names must be given in the same form, with or without the folder. For target "settings",
// "settings.tmp.4711-" followed by the digits gives 4711, while "settings.tmp.x" gives 0. The part
// after the dash is not examined.
long temporaryOwner(std::string_view targetName, std::string_view name) {
    if (!name.starts_with(targetName)) return 0;
    name.remove_prefix(targetName.size());
    if (!name.starts_with(".tmp.")) return 0;
    name.remove_prefix(5);
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The end test comes before `*end`, so a name that stops after the number is not read past its
    // end.
    if (ec != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-') return 0;
    return pid;
}

}  // namespace engine
