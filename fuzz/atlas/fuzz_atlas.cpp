// A sprite-frame atlas: added, every frame shown by a sprite, removed again.
#include "engine/base/Object.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(atlas) {
    using namespace e2d;
    fuzz::writeScratch("atlas/Fuzz.plist", data, size);
    FrameCache& frames = FrameCache::instance();
    if (frames.addFramesFromFile("atlas/Fuzz.plist")) {
        for (const std::string& name : frames.frameNames("atlas/Fuzz.plist")) {
            // The Ref ends with each turn of the loop, so this target holds no sprite when the
            // atlas's frames are removed below. Making the sprite is the whole exercise; nothing
            // here draws it.
            Ref<Sprite> sprite(Sprite::createWithFrame(frames.frameByName(name)));
        }
        frames.removeFramesFromFile("atlas/Fuzz.plist");
    }
    fuzz::endInput();
}
