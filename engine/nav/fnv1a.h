// fnv1a — a 64-bit FNV-1a hash over bytes and plain values.
//
// Fingerprints of the navigation mesh's input geometry and checksums of its cache files.
// Not for security: it only tells apart data that differs by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Fnv1a {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof(T));
    }
    template <typename T>
    void values(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    uint64_t result() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;  // FNV offset basis
};

}  // namespace engine
