#include "ui/PopLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/GameScene.h"

void addPopLayer(e2d::Node* popUp, int z) {
    if (!popUp) return;
    e2d::Scene* scene = e2d::Engine::instance().runningScene();
    if (!scene) {
        e2d::log("addPopLayer: no running scene; the pop-up is not shown");
        return;
    }
    // Inside the game the scene keeps its own pop-up layer; over the title or a test stage the
    // pop-up goes straight onto the scene.
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        game->addPopLayer(popUp, z);
    } else {
        scene->addChild(popUp, z);
    }
}
