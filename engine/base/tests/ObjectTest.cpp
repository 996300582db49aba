/*
 * Checks when reference-counted objects are destroyed, using a probe that sets a flag in its
 * destructor.
 */
#include "engine/base/Object.h"

#include <gtest/gtest.h>

namespace {

struct Probe : e2d::Object {
    explicit Probe(bool* gone) : gone_(gone) {}
    ~Probe() override { *gone_ = true; }
    bool* gone_;
};

TEST(Object, AutoreleasedObjectLivesUntilThePoolDrains) {
    bool gone = false;
    auto* p = new Probe(&gone);
    p->autorelease();
    EXPECT_FALSE(gone);
    e2d::AutoreleasePool::drain();
    EXPECT_TRUE(gone);
}

TEST(Object, RefKeepsAnObjectAliveAfterItsOwnerLetsGo) {
    bool gone = false;
    auto* p = new Probe(&gone);
    {
        // The count goes to 2 here, back to 1 at the release, and to 0 when hold leaves its scope.
        e2d::Ref<Probe> hold(p);
        p->release();  // the owner's reference
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
