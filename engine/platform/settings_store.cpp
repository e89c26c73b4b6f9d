#include "engine/platform/settings_store.h"

#include <signal.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"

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

constexpr std::string_view kMagic = "curbside-settings ";
constexpr unsigned kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = SettingsStore::kMaxFileBytes;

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

// Transient read errors (EIO from a flaky card or network file system) get this many tries
// before the file counts as unreadable.
constexpr int kReadAttempts = 3;

FileRead readSettingsFile(FileSystem& fs, const std::string& path) {
    FileRead read;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        read = readWholeFile(fs, path, SettingsStore::kMaxFileBytes);
        if (read.status != FileRead::Status::Failed) break;
    }
    return read;
}

// Why a file that was read is no settings file, or empty when it decoded into `values`.
std::string problemOf(const FileRead& read, SettingsStore::Values& values) {
    std::string reason;
    switch (read.status) {
        case FileRead::Status::Ok:
            return SettingsStore::decode(read.bytes, values, reason) ? std::string() : reason;
        case FileRead::Status::Missing:
            return "missing";
        case FileRead::Status::TooLarge:
            return "larger than any settings file";
        case FileRead::Status::NotRegular:
        case FileRead::Status::Failed:
            return read.error;
    }
    return read.error;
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
    if (out.size() > kMaxFileBytes) return {};  // decode() would refuse it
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

SettingsStore::SettingsStore(Log& log, FileSystem& fs) : log_(log), fs_(fs) {}

SettingsStore::~SettingsStore() {
    flush();
}

void SettingsStore::removeStaleTemporaries() {
    const std::string folder = folderOf(path_);
    const std::string base = std::filesystem::path(path_).filename().string();
    for (const std::string& name : fs_.list(folder)) {
        long pid = temporaryOwner(base, name);
        if (!pid) pid = temporaryOwner(base + ".bak", name);
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        if (fs_.unlink(folder + "/" + name) == 0)
            log_.info("removed {}/{}, left by an interrupted save", folder, name);
    }
}

bool SettingsStore::open(const std::string& path) {
    flush();
    path_ = path;
    values_.clear();
    dirty_ = false;
    lastError_.clear();
    lastWritten_.clear();
    mainUnreadable_ = false;
    writtenWhileUnreadable_.clear();
    removeStaleTemporaries();

    const std::string backup = path_ + ".bak";
    const FileRead main = readSettingsFile(fs_, path_);
    const std::string problem = problemOf(main, values_);
    if (problem.empty()) {
        lastWritten_ = main.bytes;
        return true;
    }
    values_.clear();
    const FileRead copy = readSettingsFile(fs_, backup);
    if (main.status == FileRead::Status::Missing && copy.status == FileRead::Status::Missing)
        return true;  // fresh
    std::string copyProblem = problemOf(copy, values_);

    if (main.status == FileRead::Status::Failed) {
        // The file may be intact: a read error is no proof of damage. Work from the backup, but
        // never replace a file we could not read with data that may be older than it.
        mainUnreadable_ = true;
        if (copyProblem.empty()) {
            log_.error(
                "cannot read settings file {} ({}); using its backup {} and saving "
                "nothing over it until it reads again",
                path_, problem, backup);
            return true;
        }
        values_.clear();
        log_.error(
            "cannot read settings file {} ({}), and its backup {} is not usable either "
            "({}); starting empty and saving nothing over it until it reads again",
            path_, problem, backup, copyProblem);
        return false;
    }

    const std::string what = main.status == FileRead::Status::Missing
                                 ? fmt::format("settings file {} is missing", path_)
                                 : fmt::format("settings file {} is damaged ({})", path_, problem);
    if (copyProblem.empty()) {
        log_.warning("{}; restored the last good copy from {}", what, backup);
        // Repair the main file soon. Nothing is rotated into the backup (only bytes this store
        // read as good or wrote itself are), so the good copy stays where it is.
        dirty_ = true;
        dirtyFor_ = 0;
        nextAttempt_ = kWriteDelaySeconds;
        return true;
    }
    values_.clear();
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
    if (mainUnreadable_) writtenWhileUnreadable_.insert_or_assign(std::string(key), value);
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

bool SettingsStore::retryUnreadableMain() {
    const FileRead main = readSettingsFile(fs_, path_);
    if (main.status == FileRead::Status::Failed) return false;
    Values onDisk;
    if (problemOf(main, onDisk).empty()) {
        // The file reads again: it is the newest state on disk; this session's writes go on top.
        for (auto& [key, value] : writtenWhileUnreadable_)
            onDisk.insert_or_assign(key, value);
        values_ = std::move(onDisk);
        lastWritten_ = main.bytes;
        log_.info("settings file {} reads again; this session's writes kept on top of it", path_);
    }
    mainUnreadable_ = false;
    writtenWhileUnreadable_.clear();
    return true;
}

bool SettingsStore::fail(const std::string& error) {
    if (error != lastError_) log_.error("cannot save settings to {}: {}", path_, error);
    lastError_ = error;
    return false;
}

bool SettingsStore::linkBackup(const std::string& backup) {
    const FileRead main = readWholeFile(fs_, path_, kMaxFileBytes);
    if (main.status != FileRead::Status::Ok || main.bytes != lastWritten_) return false;
    return replaceWithLink(fs_, path_, backup).empty();
}

bool SettingsStore::save() {
    if (mainUnreadable_ && !retryUnreadableMain())
        return fail("the file there could not be read, and is kept until it can be");
    const std::string bytes = encode(values_);
    if (bytes.empty()) return fail(fmt::format("more than {} bytes of settings", kMaxFileBytes));
    if (bytes == lastWritten_) {
        dirty_ = false;
        return true;
    }
    // Keep the file being replaced as the backup, but only bytes known to be good: a damaged or
    // unread main file must never push the last good copy out.
    const std::string backup = path_ + ".bak";
    if (!lastWritten_.empty() && !linkBackup(backup)) {
        if (std::string error = replaceFile(fs_, backup, lastWritten_, Durability::Synced);
            !error.empty()) {
            log_.warning("cannot update the settings backup {}: {}", backup, error);
        }
    }
    if (std::string error = replaceFile(fs_, path_, bytes, Durability::Synced); !error.empty())
        return fail(error);
    // Until the folder is synced the rename may not survive a power cut: not saved yet. The
    // retry writes the same files again and syncs once more.
    if (std::string error = syncFolder(fs_, folderOf(path_)); !error.empty()) return fail(error);
    lastWritten_ = bytes;
    if (!lastError_.empty()) log_.info("settings saved to {} again", path_);
    lastError_.clear();
    dirty_ = false;
    return true;
}

}  // namespace engine
