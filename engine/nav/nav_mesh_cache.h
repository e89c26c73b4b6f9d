// nav_mesh_cache — built navigation meshes kept on disk, one file per static geometry key.
//
// Used twice: for the meshes baked into the assets at build time (read only) and for the
// meshes the game built in earlier runs (in the data folder). A file holds a short header
// (format tag, version, the key, the size and an FNV-1a checksum of the mesh bytes) and the
// mesh's tile set. The checksum only tells accidents apart; the mesh bytes are outside input
// all the same and NavMesh::load checks every count and index in them before Detour sees
// them. A file that is missing is simply a miss; one that is not a regular file, too large,
// truncated, altered, of another format or for another key is ignored with a log line (and
// replaced by the next store). Files are written to a unique temporary name and renamed, so a
// crash never leaves half a mesh under the real name.
// Depends on: NavMesh, Log, POSIX files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    const std::string& folder() const { return folder_; }

    // The file bytes for `key` and `mesh`, and the check of such bytes (for tools and tests):
    // false with `why` set when they are unsound; `mesh` then holds nothing.
    static std::vector<unsigned char> encode(uint64_t key, const NavMesh& mesh);
    static bool decode(const unsigned char* bytes, size_t size, uint64_t key, NavMesh& mesh,
                       std::string& why);

private:
    std::string folder_;  // where the files live
    Log& log_;            // for files that are ignored or cannot be written
};

}  // namespace engine
