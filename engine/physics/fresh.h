// fresh — a holder of engine run-time state that copies as empty.
//
// Components are copied with their designer-set fields only (instantiate, detached copies);
// the physics state a component carries must start afresh in the copy. The state type stays
// incomplete in headers: `destroyState(T*)` is declared next to it and defined where T is.
#pragma once

#include <utility>

namespace engine {

template <typename T>
class Fresh {
public:
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    ~Fresh() { reset(); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset(T* p = nullptr) {
        T* old = std::exchange(ptr_, p);
        if (old) destroyState(old);
    }

private:
    T* ptr_ = nullptr;  // null until physics registers the component
};

}  // namespace engine
