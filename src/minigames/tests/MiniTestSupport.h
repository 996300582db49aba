#pragma once
// One device playing the game past its first-time guide, for the mini games' tests: the way from
// the title into the mini games and what the screens show.

#include <string>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "core/SaveMapping.h"
#include "core/SoundList.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniLoadingLayer.h"
#include "ui/UIManager.h"

namespace minitest {

inline e2d::host::BootOptions options(int language) {
    e2d::host::BootOptions o;
    o.frameSize = e2d::Size(1136, 640);
    o.language = language;
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    o.presetInt("SAVE_ID_INT_COIN", 1000);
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

}  // namespace minitest
