// nav_mesh_cache — built navigation meshes kept on disk between runs of the game.
//
// One file per static geometry key in a folder of the data directory. A file holds a short
// header (format tag, version, the key, the size and an FNV-1a checksum of the mesh bytes)
// and Detour's tile data. A file that is missing is simply a miss; one that is truncated,
// altered, of another format or for another key is ignored with a log line and replaced by
// the next store. Files are written to a temporary name and renamed, so a crash never leaves
// half a mesh under the real name.
// Depends on: NavMesh, Log, the standard file system.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Log;
class NavMesh;

class NavMeshCache {
public:
    NavMeshCache(std::string folder, Log& log);

    // Loads the mesh stored for `key` into `mesh`; false when there is none that is sound.
    bool load(uint64_t key, NavMesh& mesh) const;
    // Stores the built `mesh` under `key`; a failure to write is logged and otherwise harmless.
    void store(uint64_t key, const NavMesh& mesh) const;
    std::string pathFor(uint64_t key) const;

private:
    std::string folder_;  // where the files live
    Log& log_;            // for files that are ignored or cannot be written
};

}  // namespace engine
