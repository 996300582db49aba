// An armature file: added to the cache, every armature made into a node that plays each movement
// through, then the file removed again.
#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureNode.h"
#include "engine/base/Object.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

// A node the target can step by hand: the frame schedule does this in the game.
class SteppedArmature : public e2d::ArmatureNode {
  public:
    using ArmatureNode::initWithName;
    using ArmatureNode::update;
};

}  // namespace

E2D_FUZZ_TARGET(armature) {
    using namespace e2d;
    fuzz::writeScratch("armature/Fuzz.json", data, size);
    ArmatureDataCache& cache = ArmatureDataCache::instance();
    if (cache.addFile("armature/Fuzz.json")) {
        for (const std::string& name : cache.names()) {
            Ref<ArmatureNode> made(ArmatureNode::create(name));
            auto* node = new SteppedArmature();  // the first reference is ours
            const bool ok = node->initWithName(name);
            if (!ok) {
                node->release();
                continue;
            }
            for (int i = 0; i < node->movementCount(); ++i) {
                node->playIndex(i);
                for (int frame = 0; frame < 8; ++frame) node->update(0.25f);
                node->shownPictures();
            }
            node->release();
        }
        cache.removeFile("armature/Fuzz.json");
    }
    fuzz::endInput();
}
