#pragma once
// One device playing the game past its first-time guide, for the mini games' tests: the way from
// the title into the mini games and what the screens show.

#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "core/SaveMapping.h"
#include "core/SoundList.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniHitMouseScene.h"
#include "minigames/MiniLoadingLayer.h"
#include "minigames/Mouse.h"
#include "ui/UIManager.h"

namespace minitest {

inline e2d::host::BootOptions options(int language) {
    e2d::host::BootOptions o;
    o.frameSize = e2d::Size(1136, 640);
    o.language = language;
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    o.presetInt("SAVE_ID_INT_COIN", 1000);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    o.presetInt("Enum_SaveID_LoginMonth", 2);
    o.presetInt("Enum_SaveID_LoginDate", 4);
    return o;
}

struct Visit {
    explicit Visit(int language = 0) : host([] { tandrelEntry(nullptr); }, options(language)) {}

    // The splash's 2 s, then the title's first frame.
    bool toTitle() {
        host.advance(2.0);
        host.step();
        return UIManager::getInstance()->findForm(WINDOW_ID_HOME) != nullptr;
    }
    // The title's mini-game icon, 0.2 s, the push.
    bool fromTitle() {
        if (!toTitle() || !host.tap("Img_MiniGame")) return false;
        return host.runUntil([&] { return host.sceneCount() == 2; }, 0.5);
    }
    // The loading screen's 3 s.
    bool toList() {
        return host.runUntil([&] { return host.find("ListView_Items") != nullptr; }, 3.2);
    }

    // From the list to whack-a-mole: its picture, then Start; the game's first frame has run.
    MiniHitMouseScene* toWhackAMole() {
        if (!fromTitle() || !toList() || !host.tap("Item_1")) return nullptr;
        host.step();
        if (!host.tap("Button_Start")) return nullptr;
        host.step();
        return gameLayer<MiniHitMouseScene>();
    }
    // Past the 2.4 s countdown: the first wave has come.
    MiniHitMouseScene* toPlay() {
        MiniHitMouseScene* game = toWhackAMole();
        if (game) host.runUntil([&] { return game->getWaveCount() > 0; }, 2.6);
        return game;
    }

    template <class T>
    T* gameLayer() const {
        e2d::Scene* scene = host.runningScene();
        if (!scene) return nullptr;
        for (e2d::Node* child : scene->children())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    MiniLoadingLayer* loading() const { return gameLayer<MiniLoadingLayer>(); }

    // The result the mini games left with last, -1 before any.
    int result() const {
        const std::string line = "leaving the mini games with result ";
        const auto& lines = e2d::LogCapture::lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const std::size_t at = it->find(line);
            if (at != std::string::npos) return std::stoi(it->substr(at + line.size()));
        }
        return -1;
    }
    int coins() { return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0); }
    bool titleMusicPlays() const {
        const Sound* sound = SoundList::getInstance()->getSoundByID(1);
        const e2d::Audio::Music music = e2d::Audio::instance().music();
        return sound && music.playing && music.file == sound->soundFile();
    }

    e2d::host::HeadlessHost host;
};

// What a test sets that a child would take minutes to reach: the score and the clock.
struct Peek : MiniHitMouseScene {
    static int& scoreOf(MiniBaseLayer* layer) { return layer->*(&Peek::score); }
    static int& clockOf(MiniHitMouseScene* layer) { return layer->*(&Peek::timeLeft); }
    static int& wavesOf(MiniHitMouseScene* layer) { return layer->*(&Peek::waveCount); }
};

// Effects of that file asked for so far.
inline int played(const std::string& file) {
    const std::string line = "playEffect " + file;
    int n = 0;
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

// The mice on the field, as the game holds them.
inline std::vector<Mouse*> mice(MiniHitMouseScene* game) {
    std::vector<Mouse*> out;
    for (const auto& node : game->getPauseList())
        if (auto* m = dynamic_cast<Mouse*>(node.get())) out.push_back(m);
    return out;
}

}  // namespace minitest
