// A skeleton file with a fixed atlas beside it: read, every skin set, every animation played and
// posed at a few times on a running scene.
#include "engine/base/Object.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(skeleton) {
    using namespace e2d;
    // The atlas text never changes and the scratch folder lasts until exit, so a static
    // initialiser writes it once, on the first input.
    static const bool atlasWritten = [] {
        fuzz::writeScratch(
            "skeleton/Fuzz.atlas",
            "Fuzz.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
            "icon\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n"
            "  index: -1\n");
        return true;
    }();
    (void)atlasWritten;
    fuzz::writeScratch("skeleton/Fuzz.json", data, size);
    {
        // Read once directly with a scale of its own, then again through the node, which pairs the
        // file with the atlas.
        Ref<SkeletonData> read(SkeletonJson::readFile("skeleton/Fuzz.json", 0.8f));
        Ref<SkeletonNode> node(SkeletonNode::create("skeleton/Fuzz.json", "skeleton/Fuzz.atlas"));
        if (node) {
            for (const auto& skin : node->data().skins()) node->setSkin(skin.name);
            Scene* scene = Scene::create();
            Engine::instance().runFirst(scene);
            // Applies the scene change at once instead of leaving it pending, so the node joins a
            // scene that is already running.
            Engine::instance().applyPendingSwitch();
            scene->addChild(node.get());
            for (const auto& animation : node->data().animations()) {
                node->setAnimation(0, animation.name, false);
                node->addAnimation(1, animation.name, true, 0.5f);
                node->animationDuration(animation.name);
                // These are step lengths, not points in time: they add up to 0, 0.1, 0.55 and 2.25
                // seconds after the animation was set.
                for (float dt : {0.0f, 0.1f, 0.45f, 1.7f}) {
                    Engine::instance().step(dt);
                    node->pieceCount();
                }
            }
            node->clearTracks();
            node->pieceCount();
            // Resets the engine while node still holds its own reference, which the closing brace
            // then drops.
            Engine::instance().reset();
        }
    }
    fuzz::endInput();
}
