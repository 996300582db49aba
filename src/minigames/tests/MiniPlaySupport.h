#pragma once
// Find the cat and fishing as a child plays them: the game booted on a 1136 x 640 phone, the mini
// games opened from the title, a game picked in the list and started from its preview.

#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Store.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniBaseLayer.h"

namespace miniplay {

// seed: seconds past the host's usual start; the game seeds its random stream from the clock.
inline e2d::host::BootOptions phone(unsigned seed, int language = 0) {
    e2d::host::BootOptions options;
    options.language = language;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    options.presetBool("SAVE_ID_BOOL_IS_SOUND_ON", true);
    options.presetInt("SAVE_ID_INT_COIN", 1000);
    options.wallClockStart = e2d::host::BootOptions().wallClockStart.value_or(0) + seed;
    return options;
}

class MiniPlay : public ::testing::Test {
  protected:
    explicit MiniPlay(unsigned seed = 0, int language = 0)
        : host([] { tandrelEntry(nullptr); }, phone(seed, language)) {}

    // From the title's mini-game icon through the loading screen, the list and the preview; the
    // countdown is left to the test. item is the list picture ("Item_2" find the cat, "Item_3"
    // fishing).
    template <class Game>
    Game* start(const char* item) {
        host.advance(3.0);  // the splash, then the title
        if (!host.tap("Img_MiniGame")) return nullptr;
        host.runUntil([&] { return host.find(item) != nullptr; }, 5.0);
        if (!host.tap(item)) return nullptr;
        host.step();
        if (!host.tap("Button_Start")) return nullptr;
        host.step();
        return game<Game>();
    }

    template <class Game>
    Game* game() {
        e2d::Scene* scene = host.runningScene();
        if (!scene) return nullptr;
        for (e2d::Node* child : scene->children())
            if (auto* g = dynamic_cast<Game*>(child)) return g;
        return nullptr;
    }

    int coins() { return e2d::Store::instance().getInt("SAVE_ID_INT_COIN"); }

    e2d::host::HeadlessHost host;
};

}  // namespace miniplay
