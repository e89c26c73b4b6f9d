// Two file systems for the store's fault tests: one that fails a chosen call of the real file
// system, and an in-memory one that keeps only what was synced when the power is cut.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_system.h"

namespace engine::test {

enum class Call { Open, Read, Write, Fsync, Rename, Link, Count };

// Passes every call to the operating system, except the `nth` call of kind `call` (counted from
// 1 once armed), which fails with `error`; error 0 means a short count (half the bytes read or
// written, at least one). Counts every call, so a dry run tells how many steps an action has.
class FaultyFileSystem : public FileSystem {
public:
    static constexpr int kShortCount = 0;

    void arm(Call call, int nth, int error) {
        armed_ = true;
        call_ = call;
        nth_ = nth;
        error_ = error;
        counts_.assign(static_cast<size_t>(Call::Count), 0);
    }
    void disarm() { armed_ = false; }
    void resetCounts() { counts_.assign(static_cast<size_t>(Call::Count), 0); }
    int count(Call call) const { return counts_[static_cast<size_t>(call)]; }
    bool fired() const { return fired_; }

    int open(const std::string& path, int flags, mode_t mode) override {
        if (failNow(Call::Open, false)) return -1;
        return FileSystem::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        if (failNow(Call::Read, true)) return -1;
        if (shortNow_) return FileSystem::read(fd, buffer, size > 1 ? size / 2 : size);
        return FileSystem::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (failNow(Call::Write, true)) return -1;
        if (shortNow_) return FileSystem::write(fd, data, size > 1 ? size / 2 : size);
        return FileSystem::write(fd, data, size);
    }
    int fsync(int fd) override { return failNow(Call::Fsync, false) ? -1 : FileSystem::fsync(fd); }
    int rename(const std::string& from, const std::string& to) override {
        return failNow(Call::Rename, false) ? -1 : FileSystem::rename(from, to);
    }
    int link(const std::string& from, const std::string& to) override {
        return failNow(Call::Link, false) ? -1 : FileSystem::link(from, to);
    }

private:
    // True when this call must fail (errno set); a short count sets shortNow_ instead.
    bool failNow(Call call, bool canBeShort) {
        shortNow_ = false;
        int& n = counts_[static_cast<size_t>(call)];
        ++n;
        if (!armed_ || call != call_ || n != nth_) return false;
        fired_ = true;
        if (error_ == kShortCount) {
            shortNow_ = canBeShort;
            return false;
        }
        errno = error_;
        return true;
    }

    std::vector<int> counts_ = std::vector<int>(static_cast<size_t>(Call::Count), 0);
    bool armed_ = false;
    bool fired_ = false;
    bool shortNow_ = false;
    Call call_ = Call::Open;
    int nth_ = 0;
    int error_ = 0;
};

// One folder held in memory. File contents and names reach "the disk" only when synced: an
// fsync of a file keeps its bytes, an fsync of the folder keeps its names. cutPower() throws
// away everything else (or, torn, keeps the first half of each unsynced file) and every call
// after the cut fails with EIO until restart().
class PowerCutFileSystem : public FileSystem {
public:
    explicit PowerCutFileSystem(std::string folder) : folder_(std::move(folder)) {}

    // Cut the power on the `calls`-th call from now (0: never); `torn` as in cutPower().
    void cutAfter(int calls, bool torn) {
        callsLeft_ = calls;
        torn_ = torn;
    }
    bool dead() const { return dead_; }
    int calls() const { return calls_; }

    void cutPower(bool torn) {
        dead_ = true;
        names_ = syncedNames_;
        for (auto& [name, node] : names_) {
            if (torn && node->data != node->synced && node->data.size() > 1)
                node->data.resize(node->data.size() / 2);
            else
                node->data = node->synced;
        }
        open_.clear();
    }
    void restart() {
        dead_ = false;
        callsLeft_ = 0;
    }

    int open(const std::string& path, int flags, mode_t) override {
        if (!step()) return -1;
        if (flags & O_DIRECTORY) {
            if (path != folder_) return fail(ENOENT);
            return add(Open{nullptr, true});
        }
        auto it = names_.find(path);
        if (it == names_.end()) {
            if (!(flags & O_CREAT)) return fail(ENOENT);
            auto node = std::make_shared<Node>();
            names_[path] = node;
            return add(Open{node, false});
        }
        if (flags & O_EXCL) return fail(EEXIST);
        if (flags & O_TRUNC) it->second->data.clear();
        return add(Open{it->second, false});
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        if (!step()) return -1;
        Open* f = find(fd);
        if (!f || f->folder) return fail(EBADF);
        const std::string& data = f->node->data;
        const size_t n = f->pos >= data.size() ? 0 : std::min(size, data.size() - f->pos);
        data.copy(static_cast<char*>(buffer), n, f->pos);
        f->pos += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (!step()) return -1;
        Open* f = find(fd);
        if (!f || f->folder) return fail(EBADF);
        f->node->data.append(static_cast<const char*>(data), size);
        return static_cast<ssize_t>(size);
    }
    int fsync(int fd) override {
        if (!step()) return -1;
        Open* f = find(fd);
        if (!f) return fail(EBADF);
        if (f->folder) {
            syncedNames_ = names_;
        } else {
            f->node->synced = f->node->data;
        }
        return 0;
    }
    int close(int fd) override {
        if (!step()) return -1;
        return open_.erase(fd) ? 0 : fail(EBADF);
    }
    int isRegular(int fd) override {
        Open* f = find(fd);
        if (!f) return fail(EBADF);
        return f->folder ? 0 : 1;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (!step()) return -1;
        auto it = names_.find(from);
        if (it == names_.end()) return fail(ENOENT);
        names_[to] = it->second;
        names_.erase(from);
        return 0;
    }
    int link(const std::string& from, const std::string& to) override {
        if (!step()) return -1;
        auto it = names_.find(from);
        if (it == names_.end()) return fail(ENOENT);
        if (names_.count(to)) return fail(EEXIST);
        names_[to] = it->second;  // one file, two names: its synced bytes are shared
        return 0;
    }
    int unlink(const std::string& path) override {
        if (!step()) return -1;
        return names_.erase(path) ? 0 : fail(ENOENT);
    }
    std::vector<std::string> list(const std::string& folder) override {
        std::vector<std::string> out;
        if (dead_ || folder != folder_) return out;
        for (const auto& [name, node] : names_)
            out.push_back(name.substr(folder_.size() + 1));
        return out;
    }

private:
    struct Node {
        std::string data;    // what a reader sees now
        std::string synced;  // what survives a cut
    };
    struct Open {
        std::shared_ptr<Node> node;  // null for the folder
        bool folder = false;
        size_t pos = 0;
    };

    bool step() {
        if (dead_) {
            errno = EIO;
            return false;
        }
        ++calls_;
        if (callsLeft_ > 0 && --callsLeft_ == 0) {
            cutPower(torn_);
            errno = EIO;
            return false;
        }
        return true;
    }
    int fail(int error) {
        errno = error;
        return -1;
    }
    int add(Open f) {
        open_[nextFd_] = std::move(f);
        return nextFd_++;
    }
    Open* find(int fd) {
        auto it = open_.find(fd);
        return it == open_.end() ? nullptr : &it->second;
    }

    std::string folder_;
    std::map<std::string, std::shared_ptr<Node>> names_;        // path → file, now
    std::map<std::string, std::shared_ptr<Node>> syncedNames_;  // path → file, on the disk
    std::map<int, Open> open_;
    int nextFd_ = 3;
    int callsLeft_ = 0;  // calls until the planned cut
    int calls_ = 0;      // calls made since construction
    bool torn_ = false;  // how the planned cut leaves unsynced files
    bool dead_ = false;  // the power is off
};

}  // namespace engine::test
