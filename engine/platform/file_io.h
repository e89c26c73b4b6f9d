// file_io — reading whole files and replacing files atomically.
//
// Owns: the engine's rules for files it reads or writes whole (the settings store, screen
// captures). A read takes regular files only (a FIFO or device in a file's place is refused at
// once instead of blocking) and refuses files over a size bound. A replace writes a new file
// under an unpredictable temporary name beside the target (created with O_EXCL|O_NOFOLLOW, so a
// planted file or symlink cannot redirect it), optionally fsyncs it, and renames it over the
// target: readers see the old file or the new one, never a mix. Interrupted calls and short
// counts are continued; every other failure is returned as a short text, nothing is thrown.
// Depends on: file_system (the replaceable OS calls).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/platform/file_system.h"

namespace engine {

struct FileRead {
    enum class Status {
        Ok,          // `bytes` holds the whole file
        Missing,     // no file of that name
        NotRegular,  // a folder, FIFO, socket or device stands in its place
        TooLarge,    // larger than the bound the caller gave
        Failed,      // the file is there but could not be read (`error`, `errorCode`)
    };
    Status status = Status::Failed;
    std::string bytes;  // the file, when Ok
    std::string error;  // what went wrong, otherwise
    int errorCode = 0;  // errno of a failed call
};

// Whether a replaced file must survive a power cut once replaceFile returns.
enum class Durability { Synced, Unsynced };

// Reads all of `path`, at most `maxBytes`.
FileRead readWholeFile(FileSystem& fs, const std::string& path, size_t maxBytes);

// Replaces `target` with `bytes`, a file of permissions `mode` (private to the user unless the
// caller says otherwise). With Durability::Synced the new file is fsynced before the
// rename; syncing the folder (so the rename itself is durable) is syncFolder's job. Returns an
// empty text on success, else what failed (no temporary name in it, so a repeated failure
// reads the same).
std::string replaceFile(FileSystem& fs, const std::string& target, std::string_view bytes,
                        Durability durability, mode_t mode = 0600);

// Replaces `target` with a second name of the file `existing` (a hard link made under a
// temporary name, renamed over the target): no bytes are written, so the target is as durable
// as `existing` once its folder is synced. Returns an empty text on success, else what failed
// (a file system without hard links fails here: the caller writes a copy instead).
std::string replaceWithLink(FileSystem& fs, const std::string& existing, const std::string& target);

// Makes renames in `folder` durable. File systems that cannot fsync a folder are fine.
std::string syncFolder(FileSystem& fs, const std::string& folder);

// The folder holding `path` ("." for a bare name).
std::string folderOf(const std::string& path);

// Temporary names are `<target>.tmp.<pid>-<16 random hex digits>`: the process id lets a later
// run tell a temporary of a killed writer from one in use; the random part makes the name
// impossible to guess ahead.
std::string temporaryNameFor(const std::string& target);
// The writing process of a temporary of `target`'s family named `name`, or 0 if it is none.
long temporaryOwner(std::string_view targetName, std::string_view name);

}  // namespace engine
