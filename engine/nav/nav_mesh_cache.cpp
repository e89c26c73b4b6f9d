// nav_mesh_cache — reading and writing the cache files.
#include "engine/nav/nav_mesh_cache.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/nav/fnv1a.h"
#include "engine/nav/nav_mesh.h"
#include "engine/platform/file_io.h"

namespace engine {

namespace {

constexpr char kTag[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// decode() refuses other numbers, so a change to Header or to the tile set's layout needs a new
// one here.
constexpr uint32_t kFormat = 2;  // 2: a tile set
// Larger than any mesh this game builds by far; a file or header claiming more is damaged.
constexpr uint64_t kMaxMeshBytes = 64ull << 20;

// Copied to and from the file as raw memory, in the machine's byte order. `reserved` fills the
// four bytes that would otherwise be padding before `key`, which keeps the layout free of gaps at
// 40 bytes.
struct Header {
    char tag[8];        // kTag
    uint32_t format;    // kFormat
    uint32_t reserved;  // 0
    uint64_t key;       // static geometry key the mesh was built for
    uint64_t size;      // bytes of mesh data after the header
    uint64_t checksum;  // FNV-1a of those bytes
};

uint64_t checksumOf(const unsigned char* bytes, size_t size) {
    Fnv1a h;
    h.bytes(bytes, size);
    return h.result();
}

}  // namespace

// The log is held by reference and must outlive the cache.
NavMeshCache::NavMeshCache(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

// The key is padded to 16 hex digits, so names have one length: key 0x2a becomes
// 000000000000002a.navmesh.
std::string NavMeshCache::pathFor(uint64_t key) const {
    return fmt::format("{}/{:016x}.navmesh", folder_, key);
}

// A mesh without data gives an empty result, which store() takes as nothing to write. Zeroing the
// header first also sets `reserved`.
std::vector<unsigned char> NavMeshCache::encode(uint64_t key, const NavMesh& mesh) {
    const std::vector<unsigned char> data = mesh.data();
    if (data.empty()) return {};
    Header h{};
    std::memcpy(h.tag, kTag, sizeof(kTag));
    h.format = kFormat;
    h.key = key;
    h.size = data.size();
    h.checksum = checksumOf(data.data(), data.size());
    std::vector<unsigned char> out(sizeof(h));
    std::memcpy(out.data(), &h, sizeof(h));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The order matters: the length is checked before the header is copied, and tag and format before
// the other fields are given meaning. The size must be settled before the checksum, which reads
// h.size bytes.
bool NavMeshCache::decode(const unsigned char* bytes, size_t size, uint64_t key, NavMesh& mesh,
                          std::string& why) {
    Header h{};
    if (size < sizeof(Header)) {
        why = "shorter than its header";
        return false;
    }
    std::memcpy(&h, bytes, sizeof(Header));
    if (std::memcmp(h.tag, kTag, sizeof(kTag)) != 0) {
        why = "not a mesh cache file";
        return false;
    }
    if (h.format != kFormat) {
        why = fmt::format("format {} is not {}", h.format, kFormat);
        return false;
    }
    if (h.key != key) {
        why = "built for other geometry";
        return false;
    }
    // The subtraction cannot wrap, since shorter input was turned away above. The match must be
    // exact, so trailing bytes fail too: a file of 1040 bytes must claim 1000.
    if (h.size > kMaxMeshBytes || h.size != size - sizeof(Header)) {
        why = fmt::format("holds {} bytes of mesh, header says {}", size - sizeof(Header), h.size);
        return false;
    }
    if (checksumOf(bytes + sizeof(Header), h.size) != h.checksum) {
        why = "checksum does not match";
        return false;
    }
    return mesh.load(bytes + sizeof(Header), h.size, why);
}

// A missing file returns at once without a log line, being an ordinary miss. The other failures
// set `why` and leave the switch for the one warning at the end; the caller sees false either way.
bool NavMeshCache::load(uint64_t key, NavMesh& mesh) const {
    const std::string path = pathFor(key);
    // The limit leaves room for the header, so a mesh of exactly kMaxMeshBytes still loads.
    const FileRead file = readWholeFile(FileSystem::os(), path, kMaxMeshBytes + sizeof(Header));
    std::string why;
    switch (file.status) {
        case FileRead::Status::Missing:
            return false;
        case FileRead::Status::Ok:
            if (decode(reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size(),
                       key, mesh, why))
                return true;
            break;
        case FileRead::Status::NotRegular:
            why = "not a regular file";
            break;
        case FileRead::Status::TooLarge:
            why = "larger than a mesh file can be";
            break;
        case FileRead::Status::Failed:
            why = file.error;
            break;
    }
    log_.warning("navigation mesh cache '{0}' ignored: {1}; building afresh", path, why);
    return false;
}

void NavMeshCache::store(uint64_t key, const NavMesh& mesh) const {
    const std::vector<unsigned char> bytes = encode(key, mesh);
    if (bytes.empty()) return;
    const std::string path = pathFor(key);
    std::error_code ec;
    // The error code is not looked at: without the folder the write below fails, and that is what
    // gets logged.
    std::filesystem::create_directories(folder_, ec);
    // A cache needs no fsync: a file lost to a power cut is rebuilt. It is an ordinary data
    // file, readable like the rest of the assets.
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::string why = replaceFile(FileSystem::os(), path, data, Durability::Unsynced, 0644);
        !why.empty())
        log_.warning("navigation mesh cache '{0}' not written: {1}", path, why);
}

}  // namespace engine
