// nav_mesh_cache — reading and writing the cache files.
#include "engine/nav/nav_mesh_cache.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/nav/fnv1a.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

namespace {

constexpr char kTag[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 2;  // 2: a tile set
// Larger than any mesh this game builds by far; a file or header claiming more is damaged.
constexpr uint64_t kMaxMeshBytes = 64ull << 20;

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

// Reads a whole regular file of at most `limit` bytes; false with `why` set otherwise, and
// false with `why` empty when there is no file.
bool readBounded(const std::string& path, size_t limit, std::vector<unsigned char>& out,
                 std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ok = false;
    }
    if (ok && static_cast<uint64_t>(st.st_size) > limit) {
        why = fmt::format("{} bytes, more than a mesh file holds", st.st_size);
        ok = false;
    }
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != out.size()) {
            why = "read failed";
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

NavMeshCache::NavMeshCache(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

std::string NavMeshCache::pathFor(uint64_t key) const {
    return fmt::format("{}/{:016x}.navmesh", folder_, key);
}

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

bool NavMeshCache::load(uint64_t key, NavMesh& mesh) const {
    const std::string path = pathFor(key);
    std::vector<unsigned char> file;
    std::string why;
    if (readBounded(path, kMaxMeshBytes + sizeof(Header), file, why) &&
        decode(file.data(), file.size(), key, mesh, why))
        return true;
    if (!why.empty())
        log_.warning("navigation mesh cache '{0}' ignored: {1}; building afresh", path, why);
    return false;
}

void NavMeshCache::store(uint64_t key, const NavMesh& mesh) const {
    const std::vector<unsigned char> bytes = encode(key, mesh);
    if (bytes.empty()) return;
    const std::string path = pathFor(key);
    auto fail = [&](const std::string& why) {
        log_.warning("navigation mesh cache '{0}' not written: {1}", path, why);
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // unique, O_EXCL, never follows a link
    if (fd < 0) return fail(std::strerror(errno));
    ::fchmod(fd, 0644);  // an ordinary data file, readable like the rest of the assets
    size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += static_cast<size_t>(n);
    }
    const bool written = put == bytes.size();
    const int err = written ? 0 : errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(std::strerror(written ? errno : (err ? err : EIO)));
        ::unlink(temporary.c_str());
    }
}

}  // namespace engine
