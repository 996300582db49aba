/*
 * Maps a game index to the create call of its layer class.
 */
#include "minigames/MiniGameFactory.h"

#include "engine/base/Log.h"
#include "minigames/MiniBaseLayer.h"
#include "minigames/MiniFindCatScene.h"
#include "minigames/MiniFishingScene.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniHitMouseScene.h"

MiniBaseLayer* MiniGameFactory::createGameLayer(int index) {
    switch (index) {
        case MINI_GAME_HIT_MOUSE:
            return MiniHitMouseScene::create();
        case MINI_GAME_FIND_CAT:
            return MiniFindCatScene::create();
        case MINI_GAME_FISHING:
            return MiniFishingScene::create();
        default:
            break;
    }
    // Reached only for an index without a case; a create that fails returns its null above,
    // without this log line.
    e2d::log("MiniGameFactory: no game %d to start", index);
    return nullptr;
}
