#pragma once
// Reference-counted base of every engine object, its retaining handle, and the autorelease pool
// that the frame loop drains at the end of each frame.

#include <cstddef>
#include <utility>
#include <vector>

namespace e2d {

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++refs_; }
    // Destroys the object when the last reference goes.
    void release();
    // Hands one reference to the pool: released when the current frame ends.
    Object* autorelease();
    unsigned referenceCount() const { return refs_; }

  protected:
    Object() = default;  // the creator holds the first reference

  private:
    unsigned refs_ = 1;
};

// Holds one reference for as long as it lives; the way callers keep an object alive across a call
// that may drop every other reference to it (a node removing itself from its own callback).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a raw pointer
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { reset(); }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        T* p = p_;
        p_ = nullptr;
        if (p) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }
    bool operator!=(const Ref& o) const { return p_ != o.p_; }

  private:
    T* p_ = nullptr;
};

class AutoreleasePool {
  public:
    static void add(Object* o);
    // Releases everything added so far; objects autoreleased while draining wait for the next drain.
    static void drain();
    static std::size_t size();
};

// An engine integer: the payload of some notifications and the item of integer arrays.
class IntValue : public Object {
  public:
    static IntValue* create(int v);
    int value() const { return v_; }

  private:
    explicit IntValue(int v) : v_(v) {}
    int v_;
};

}  // namespace e2d
