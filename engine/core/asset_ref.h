// asset_ref — a counted handle to an asset: while one points at an asset, the library keeps it.
//
// Every holder of an asset that outlives the call it got it in (a component field, a material's
// texture, a playing voice, the sky box) holds an AssetRef rather than a plain pointer, so the
// asset library can tell which assets nothing uses and free those on low memory. It reads like
// a pointer and converts to and from one; the count lives in the asset (intrusive), so a handle
// is one pointer wide and copying it touches no allocator. Main thread only: the count is not
// atomic, and threads that read assets (the audio device) read them through handles the main
// thread holds, never copying one.
// Depends on: nothing (Asset befriends it).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    AssetRef(T* asset) : asset_(asset) { retain(asset_); }
    AssetRef(const AssetRef& other) : asset_(other.asset_) { retain(asset_); }
    AssetRef(AssetRef&& other) noexcept : asset_(std::exchange(other.asset_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    AssetRef(const AssetRef<U>& other) : asset_(other.get()) {
        retain(asset_);
    }
    ~AssetRef() { release(asset_); }

    AssetRef& operator=(const AssetRef& other) {
        reset(other.asset_);
        return *this;
    }
    AssetRef& operator=(AssetRef&& other) noexcept {
        if (this != &other) {
            release(asset_);
            asset_ = std::exchange(other.asset_, nullptr);
        }
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    AssetRef& operator=(const AssetRef<U>& other) {
        reset(other.get());
        return *this;
    }
    AssetRef& operator=(T* asset) {
        reset(asset);
        return *this;
    }

    // Points at `asset` (or nothing); the new asset is counted before the old one is let go,
    // so re-pointing at the same asset never lets its count touch zero.
    void reset(T* asset = nullptr) {
        retain(asset);
        release(asset_);
        asset_ = asset;
    }

    T* get() const { return asset_; }
    T* operator->() const { return asset_; }
    T& operator*() const { return *asset_; }
    operator T*() const { return asset_; }

private:
    static void retain(T* asset) {
        if (asset) asset->retain();
    }
    static void release(T* asset) {
        if (asset) asset->release();
    }

    T* asset_ = nullptr;  // the asset, or null
};

}  // namespace engine
