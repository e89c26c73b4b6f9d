// nav_mesh_cache — reading and writing the cache files.
#include "engine/nav/nav_mesh_cache.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/fnv1a.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

namespace {

constexpr char kTag[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
// Larger than any mesh this game builds by far; a header claiming more is damaged.
constexpr uint64_t kMaxMeshBytes = 256ull << 20;

struct Header {
    char tag[8];        // kTag
    uint32_t format;    // kFormat
    uint32_t reserved;  // 0
    uint64_t key;       // static geometry key the mesh was built for
    uint64_t size;      // bytes of mesh data after the header
    uint64_t checksum;  // FNV-1a of those bytes
};

uint64_t checksumOf(const std::vector<unsigned char>& bytes) {
    Fnv1a h;
    h.bytes(bytes.data(), bytes.size());
    return h.result();
}

}  // namespace

NavMeshCache::NavMeshCache(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

std::string NavMeshCache::pathFor(uint64_t key) const {
    return fmt::format("{}/{:016x}.navmesh", folder_, key);
}

bool NavMeshCache::load(uint64_t key, NavMesh& mesh) const {
    const std::string path = pathFor(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto ignore = [&](const std::string& why) {
        log_.warning("navigation mesh cache '{0}' ignored: {1}; building afresh", path, why);
        return false;
    };
    Header h{};
    if (file.size() < sizeof(Header)) return ignore("shorter than its header");
    std::memcpy(&h, file.data(), sizeof(Header));
    if (std::memcmp(h.tag, kTag, sizeof(kTag)) != 0) return ignore("not a mesh cache file");
    if (h.format != kFormat) return ignore(fmt::format("format {} is not {}", h.format, kFormat));
    if (h.key != key) return ignore("built for other geometry");
    if (h.size > kMaxMeshBytes || h.size != file.size() - sizeof(Header))
        return ignore(fmt::format("holds {} bytes of mesh, header says {}",
                                  file.size() - sizeof(Header), h.size));
    const std::vector<unsigned char> data(file.begin() + sizeof(Header), file.end());
    if (checksumOf(data) != h.checksum) return ignore("checksum does not match");
    std::string error;
    if (!mesh.load(data, error)) return ignore(error);
    return true;
}

void NavMeshCache::store(uint64_t key, const NavMesh& mesh) const {
    const std::vector<unsigned char> data = mesh.data();
    if (data.empty()) return;
    const std::string path = pathFor(key);
    const std::string temporary = path + ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    Header h{};
    std::memcpy(h.tag, kTag, sizeof(kTag));
    h.format = kFormat;
    h.key = key;
    h.size = data.size();
    h.checksum = checksumOf(data);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof(h));
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            log_.warning("navigation mesh cache '{0}' not written: {1}", path,
                         ec ? ec.message() : "write failed");
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        log_.warning("navigation mesh cache '{0}' not written: {1}", path, ec.message());
        std::filesystem::remove(temporary, ec);
    }
}

}  // namespace engine
