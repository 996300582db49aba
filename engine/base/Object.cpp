/*
 * Implements reference counting with deferred release: autorelease() passes a reference to the
 * pool, and drain() gives it up through release(), which deletes the object at zero.
 */
#include "engine/base/Object.h"

#include <cassert>

namespace e2d {

namespace {
std::vector<Object*>& pool() {
    static std::vector<Object*> objects;
    return objects;
}
}  // namespace

Object::~Object() = default;

void Object::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Object* o) {
    // The pool does not retain; it takes over a reference the caller owns. An object added twice
    // is released twice.
    pool().push_back(o);
}

void AutoreleasePool::drain() {
    std::vector<Object*> batch;
    // A destructor run by release() may autorelease more objects; the swap keeps those out of the
    // vector being walked.
    batch.swap(pool());
    for (Object* o : batch) o->release();
}

std::size_t AutoreleasePool::size() {
    return pool().size();
}

IntValue* IntValue::create(int v) {
    auto* o = new IntValue(v);
    // The count is still 1 but now belongs to the pool, so a caller must retain the value to keep
    // it past the next drain.
    o->autorelease();
    return o;
}

}  // namespace e2d
