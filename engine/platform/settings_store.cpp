#include "engine/platform/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

// File format, version 1 (text, so a player or a developer can read it; values are exact):
//
//   curbside-settings 1\n
//   i <key length> <key bytes> <decimal int32>\n      one line per key, in key order
//   f <key length> <key bytes> <8 hex digits: IEEE-754 bits of the float>\n
//   end <entry count> <8 hex digits: CRC-32 of every byte before them>\n
//
// Keys are length-prefixed, so any byte may appear in them. Floats are stored as their bit
// pattern: exact, and independent of the C locale's decimal point. The file must end right after
// the end line; anything else (short file, stray bytes, wrong count or checksum) is "damaged".
// The CRC-32 is the common IEEE one (as zlib's crc32()); it is a dozen lines, so it is written
// here rather than adding zlib as a dependency of the engine.

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "curbside-settings ";
constexpr unsigned kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = 16u << 20;  // a real store is a few kilobytes

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Reads an unsigned or signed number of `base` at bytes[pos...], advancing pos past it.
template <typename T>
bool readNumber(std::string_view bytes, std::size_t& pos, T& out, int base = 10) {
    const char* first = bytes.data() + pos;
    const char* last = bytes.data() + bytes.size();
    auto [end, ec] = std::from_chars(first, last, out, base);
    if (ec != std::errc() || end == first) return false;
    pos += static_cast<std::size_t>(end - first);
    return true;
}

// Exactly 8 lowercase hex digits at bytes[pos...]: one spelling per value, so every flipped
// bit changes either the value or the checksum.
bool readHex8(std::string_view bytes, std::size_t& pos, uint32_t& out) {
    if (bytes.size() - pos < 8) return false;
    out = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = bytes[pos + i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        out = out << 4 | static_cast<uint32_t>(digit);
    }
    pos += 8;
    return true;
}

bool expect(std::string_view bytes, std::size_t& pos, char c) {
    if (pos >= bytes.size() || bytes[pos] != c) return false;
    ++pos;
    return true;
}

enum class ReadStatus { Ok, Missing, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::string error;  // when Failed
};

FileRead readFile(const std::string& path) {
    FileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = errnoText(errno);
        return result;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = errnoText(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        if (result.bytes.size() > kMaxFileBytes) break;  // decode() rejects it
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

// Temporary names are unique per process and per write (`<target>.tmp.<pid>-<n>`), so writers in
// different processes, or two stores of one process, never share a temporary file.
std::string temporaryName(const std::string& target) {
    static std::atomic<unsigned> sequence{0};
    return target + ".tmp." + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
}

// Writes `bytes` to a new temporary file, fsyncs it and renames it over `target`.
// Returns an empty text on success, else what failed.
std::string replaceFile(const std::string& target, std::string_view bytes) {
    const std::string temp = temporaryName(target);
    auto fail = [&](std::string_view step, int error, int fd) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        // No temporary name in the text: a repeated failure reads the same and is logged once.
        return fmt::format("{} of the temporary file failed: {}", step, errnoText(error));
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("create", errno, -1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write", errno, fd);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("fsync", errno, fd);
    if (::close(fd) != 0) return fail("close", errno, -1);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", errno, -1);
    return {};
}

std::string directoryOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Makes the renames durable. Some file systems cannot fsync a folder (EINVAL); nothing to do then.
std::string syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "open folder " + dir + ": " + errnoText(errno);
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL && error != EROFS)
        return "fsync folder " + dir + ": " + errnoText(error);
    return {};
}

// Removes temporary files of `path` and of its backup whose writing process no longer exists
// (killed in the middle of a save). Files of live processes, this one included, are left alone.
void removeStaleTemporaries(const std::string& path) {
    const std::string base = fs::path(path).filename().string();
    const std::string prefixes[] = {base + ".tmp.", base + ".bak.tmp."};
    std::error_code ec;
    fs::directory_iterator it(directoryOf(path), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& prefix : prefixes) {
            if (!name.starts_with(prefix)) continue;
            std::size_t pos = prefix.size();
            pid_t pid = 0;
            if (!readNumber(name, pos, pid) || pid <= 0 || !expect(name, pos, '-')) continue;
            if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
        }
    }
}

bool sameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
    return std::bit_cast<uint32_t>(std::get<float>(a)) ==
           std::bit_cast<uint32_t>(std::get<float>(b));
}

}  // namespace

std::string SettingsStore::encode(const Values& values) {
    std::string out = fmt::format("{}{}\n", kMagic, kFormatVersion);
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            out += fmt::format("i {} {} {}\n", key.size(), key, *i);
        } else {
            out += fmt::format("f {} {} {:08x}\n", key.size(), key,
                               std::bit_cast<uint32_t>(std::get<float>(value)));
        }
    }
    out += fmt::format("end {} ", values.size());
    out += fmt::format("{:08x}\n", crc32(out));
    return out;
}

bool SettingsStore::decode(std::string_view bytes, Values& values, std::string& reason) {
    values.clear();
    auto failAt = [&](std::string_view what, std::size_t pos) {
        reason = pos >= bytes.size() ? "truncated" : fmt::format("{} at byte {}", what, pos);
        values.clear();
        return false;
    };
    if (bytes.empty()) {
        reason = "empty file";
        return false;
    }
    if (bytes.size() > kMaxFileBytes) {
        reason = "larger than any settings file";
        return false;
    }
    if (!bytes.starts_with(kMagic)) {
        reason = bytes.size() < kMagic.size() && kMagic.starts_with(bytes) ? "truncated"
                                                                           : "not a settings file";
        return false;
    }
    std::size_t pos = kMagic.size();
    unsigned version = 0;
    if (!readNumber(bytes, pos, version) || !expect(bytes, pos, '\n')) {
        return failAt("bad header", pos);
    }
    if (version != kFormatVersion) {
        reason = fmt::format("unsupported format version {}", version);
        return false;
    }
    for (;;) {
        if (pos >= bytes.size()) return failAt("", pos);
        if (bytes.substr(pos).starts_with("end ")) {
            pos += 4;
            std::size_t count = 0;
            if (!readNumber(bytes, pos, count) || !expect(bytes, pos, ' ')) {
                return failAt("bad end line", pos);
            }
            const std::size_t checked = pos;
            uint32_t stored = 0;
            if (bytes.size() - pos < 9) return failAt("", bytes.size());
            if (!readHex8(bytes, pos, stored) || !expect(bytes, pos, '\n')) {
                return failAt("bad checksum", checked);
            }
            if (pos != bytes.size()) return failAt("data after the end line", pos);
            if (crc32(bytes.substr(0, checked)) != stored) {
                values.clear();
                reason = "checksum mismatch";
                return false;
            }
            if (count != values.size()) {
                values.clear();
                reason = "wrong entry count";
                return false;
            }
            return true;
        }
        const std::size_t lineStart = pos;
        const char type = bytes[pos++];
        if ((type != 'i' && type != 'f') || !expect(bytes, pos, ' ')) {
            return failAt("unexpected data", lineStart);
        }
        std::size_t length = 0;
        if (!readNumber(bytes, pos, length) || !expect(bytes, pos, ' ')) {
            return failAt("bad key length", pos);
        }
        if (length > bytes.size() - pos) return failAt("", bytes.size());
        std::string key(bytes.substr(pos, length));
        pos += length;
        if (!expect(bytes, pos, ' ')) return failAt("bad entry", pos);
        const std::size_t lineEnd = bytes.find('\n', pos);
        if (lineEnd == std::string_view::npos) return failAt("", bytes.size());
        const std::string_view token = bytes.substr(pos, lineEnd - pos);
        std::size_t tokenPos = 0;
        Value value;
        if (type == 'i') {
            int32_t i = 0;
            if (!readNumber(token, tokenPos, i) || tokenPos != token.size()) {
                return failAt("bad int value", pos);
            }
            value = i;
        } else {
            uint32_t bits = 0;
            if (token.size() != 8 || !readHex8(token, tokenPos, bits)) {
                return failAt("bad float value", pos);
            }
            value = std::bit_cast<float>(bits);
        }
        if (!values.emplace(std::move(key), value).second)
            return failAt("duplicate key", lineStart);
        pos = lineEnd + 1;
    }
}

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::~SettingsStore() {
    flush();
}

bool SettingsStore::open(const std::string& path) {
    flush();
    path_ = path;
    values_.clear();
    dirty_ = false;
    lastError_.clear();
    removeStaleTemporaries(path_);

    const std::string backup = path_ + ".bak";
    std::string problem;  // empty: the main file is missing
    FileRead main = readFile(path_);
    if (main.status == ReadStatus::Ok) {
        if (decode(main.bytes, values_, problem)) return true;
    } else if (main.status == ReadStatus::Failed) {
        problem = "cannot read it: " + main.error;
    }

    FileRead copy = readFile(backup);
    if (main.status == ReadStatus::Missing && copy.status == ReadStatus::Missing)
        return true;  // fresh

    const std::string what = problem.empty()
                                 ? fmt::format("settings file {} is missing", path_)
                                 : fmt::format("settings file {} is damaged ({})", path_, problem);
    std::string copyProblem = copy.status == ReadStatus::Missing ? "missing" : copy.error;
    if (copy.status == ReadStatus::Ok && decode(copy.bytes, values_, copyProblem)) {
        log_.warning("{}; restored the last good copy from {}", what, backup);
        // Repair the main file soon. The damaged file is not rotated into the backup (save()
        // only keeps a good main file as the backup), so the good copy stays where it is.
        dirty_ = true;
        dirtyFor_ = 0;
        nextAttempt_ = kWriteDelaySeconds;
        return true;
    }
    log_.error("{}, and its backup {} is not usable either ({}); starting with an empty store",
               what, backup, copyProblem);
    return false;
}

int32_t SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* i = std::get_if<int32_t>(&it->second);
    return i ? *i : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* f = std::get_if<float>(&it->second);
    return f ? *f : 0.0f;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::setInt(std::string_view key, int32_t value) {
    set(key, value);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    set(key, value);
}

void SettingsStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (sameValue(it->second, value)) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (!dirty_) {
        dirty_ = true;
        dirtyFor_ = 0;
        nextAttempt_ = kWriteDelaySeconds;
    }
}

void SettingsStore::flush() {
    if (dirty_ && !path_.empty() && !save()) nextAttempt_ = dirtyFor_ + kRetrySeconds;
}

void SettingsStore::tick(double realSeconds) {
    if (!dirty_ || path_.empty()) return;
    if (realSeconds > 0) dirtyFor_ += realSeconds;
    if (dirtyFor_ >= nextAttempt_ && !save()) nextAttempt_ = dirtyFor_ + kRetrySeconds;
}

bool SettingsStore::save() {
    const std::string bytes = encode(values_);
    const std::string backup = path_ + ".bak";

    // Keep the file being replaced as the backup, but only if it is good: a damaged main file
    // must never push the last good copy out.
    FileRead current = readFile(path_);
    if (current.status == ReadStatus::Ok && current.bytes == bytes) {
        dirty_ = false;  // already on disk (written by us or by a peer)
        return true;
    }
    Values previous;
    std::string ignored;
    if (current.status == ReadStatus::Ok && decode(current.bytes, previous, ignored)) {
        if (std::string error = replaceFile(backup, current.bytes); !error.empty()) {
            log_.warning("cannot update the settings backup {}: {}", backup, error);
        }
    }

    if (std::string error = replaceFile(path_, bytes); !error.empty()) {
        if (error != lastError_) log_.error("cannot save settings to {}: {}", path_, error);
        lastError_ = error;
        return false;
    }
    if (std::string error = syncDirectory(directoryOf(path_)); !error.empty()) {
        log_.warning("settings saved to {}, but not made durable: {}", path_, error);
    }
    if (!lastError_.empty()) log_.info("settings saved to {} again", path_);
    lastError_.clear();
    dirty_ = false;
    return true;
}

}  // namespace engine
