#include "minigames/MiniGameFactory.h"

#include "engine/base/Log.h"
#include "minigames/MiniBaseLayer.h"
#include "minigames/MiniGameData.h"

MiniBaseLayer* MiniGameFactory::createGameLayer(int index) {
    switch (index) {
        default:
            break;
    }
    e2d::log("MiniGameFactory: no game %d to start", index);
    return nullptr;
}
