// Feeds arbitrary bytes to the navigation mesh reader, as a whole cache file (when they start
// with the file tag; the key is taken from the bytes, so only the checks stand in the way) or
// as a bare tile set. A mesh it accepts must answer queries and encode back to bytes it
// accepts again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::NavMesh mesh;
    std::string why;
    bool loaded;
    if (size >= 24 && std::memcmp(data, "CBNAVMSH", 8) == 0) {
        uint64_t key;
        std::memcpy(&key, data + 16, sizeof(key));
        loaded = engine::NavMeshCache::decode(data, size, key, mesh, why);
    } else {
        loaded = mesh.load(data, size, why);
    }
    if (!loaded) {
        if (mesh.ready()) std::abort();  // a refused file leaves nothing behind
        return 0;
    }
    std::vector<engine::Vec3> corners;
    engine::Vec3 near;
    mesh.findPath({0, 0, 0}, {20, 0, 20}, corners);
    mesh.findPath({-5, 1, 3}, {5, 0, -3}, corners);
    mesh.nearestPoint({1, 0, 1}, 50.0f, near);
    const std::vector<unsigned char> again = mesh.data();
    engine::NavMesh round;
    if (!round.load(again.data(), again.size(), why)) std::abort();
    return 0;
}
