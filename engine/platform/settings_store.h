// settings_store — the engine's persistent key-value store (the game's "settings store").
//
// Owns: 32-bit ints and floats under text keys, kept in memory and written to one file
// (`<data-dir>/settings`) on the store's own schedule, plus a backup copy (`settings.bak`).
// Depends on: engine/core/log (every failure is a log line; nothing is thrown to the game),
// file_io (whole-file reads, atomic replaces).
//
// Semantics:
// - A key never written reads 0. Keys are case-sensitive byte strings.
// - A key holds one value of one type; the last write decides the type. Reading a key as the
//   other type gives 0 (getInt of a float key is 0, getFloat of an int key is 0), as a
//   conventional engine's typed reads return their default on a type mismatch.
// - Writes are visible to reads at once. They reach the disk at most kWriteDelaySeconds of real
//   time after the first unsaved write (tick()), on flush(), and when the store is destroyed.
// - Every save is atomic: a new file is written under a temporary name, fsynced, renamed over the
//   old one, and the folder is fsynced: two syncs a save. The file replaced stays on as the
//   backup under a second name (a hard link, no copy to write and sync). A crash, kill -9 or
//   full disk leaves the old file or the new one, never a mix. The file carries a format version
//   and a CRC-32, so a truncated or damaged file is detected on open; the store then says so in the
//   log (naming the file) and starts from `settings.bak`, the last good copy, which is never
//   replaced by a damaged file. A folder, FIFO or device in place of either file counts as damage
//   and never blocks.
// - A read error (EIO) is not damage: the read is retried, and a main file that still cannot be
//   read is never overwritten. The store then works from the backup and holds its saves back;
//   once the file reads again, this session's writes are laid over it and saved.
// - The backup is always bytes this store read as good or wrote itself; it keeps the last
//   written bytes instead of reading the file again before each save.
// - Two processes on one data folder: last writer wins, whole file. Writers need no lock because
//   each uses its own unpredictable temporary names (`settings.tmp.<pid>-<random>`, created
//   with O_EXCL|O_NOFOLLOW) and only a complete, fsynced file is ever renamed into place, so any
//   interleaving leaves both files readable. A store does not re-read the file while it runs.
//   Temporary files left by killed processes are removed (and logged) by the next open().
//
// Main thread only (the engine calls tick() once per frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/file_system.h"

namespace engine {

class Log;

class SettingsStore {
public:
    // Unsaved writes are saved this long (real time) after the first of them, so a burst of
    // writes (a slider drag, a menu's start-up) costs one disk write.
    static constexpr double kWriteDelaySeconds = 0.5;
    // After a failed save (folder missing, disk full) the next attempt waits this long.
    static constexpr double kRetrySeconds = 5.0;

    // Neither file may be larger than this; encode() refuses values that would make it so.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;  // a real store is a few kilobytes

    // `log` and `fs` must outlive the store.
    explicit SettingsStore(Log& log, FileSystem& fs = FileSystem::os());
    ~SettingsStore();  // saves unsaved writes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Saves pending writes to the previous file, if any, then replaces the contents with those of
    // `path` (missing file: empty store). Returns false only if data was lost: the file and its
    // backup were both unusable (the store starts empty; the log says why). Before the first
    // open() the store works in memory only and saves nothing.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);

    // Save now if anything is unsaved (the engine calls this at scene loads and on quit).
    void flush();
    // Called once per frame with the real (unscaled) seconds since the last frame.
    void tick(double realSeconds);
    // True while some write has not reached the disk yet.
    bool hasUnsavedWrites() const { return dirty_; }

    // The file format, public for tests and fuzzing. encode() gives the bytes of a file (empty
    // when they would exceed kMaxFileBytes); decode() accepts exactly those bytes and otherwise
    // returns false with a short reason.
    using Value = std::variant<int32_t, float>;
    using Values = std::map<std::string, Value, std::less<>>;
    static std::string encode(const Values& values);
    static bool decode(std::string_view bytes, Values& values, std::string& reason);

private:
    void set(std::string_view key, Value value);
    bool save();
    // Makes the main file the backup under its second name, when it still holds the bytes last
    // read good or written: those were synced when they were written, so the backup then costs
    // neither a write nor a sync of its own (the folder sync of the save makes the name
    // durable). False when it does not hold them or the file system has no hard links.
    bool linkBackup(const std::string& backup);
    bool fail(const std::string& error);  // logs a save failure once; false
    bool retryUnreadableMain();           // false while the main file still cannot be read
    void removeStaleTemporaries();

    Log& log_;                       // where every failure is reported
    FileSystem& fs_;                 // file calls: the operating system's, or a test's
    std::string path_;               // the main file; empty before open()
    Values values_;                  // what reads see
    std::string lastWritten_;        // bytes of the main file as last read good or written
    bool mainUnreadable_ = false;    // the main file gave read errors: never overwrite it
    Values writtenWhileUnreadable_;  // writes since then, laid over the file once it reads
    bool dirty_ = false;
    double dirtyFor_ = 0;     // real seconds since the first unsaved write
    double nextAttempt_ = 0;  // save when dirtyFor_ reaches this
    std::string lastError_;   // last save failure, logged once until it changes or clears
};

}  // namespace engine
