// The text atlas that goes with a skeleton file.
#include "engine/base/Object.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(skeleton_atlas) {
    using namespace e2d;
    {
        Ref<SkeletonAtlas> atlas(
            SkeletonAtlas::createFromText(fuzz::text(data, size), "skeleton/Fuzz.atlas"));
    }
    fuzz::endInput();
}
