#pragma once
// The mini games' one services object and their only link to the rest of the game. Whatever they
// need from outside (the sound switch, the native ad) reaches them through the hooks below, which
// the host fills before it opens them; an empty hook answers false or does nothing. Leaving the
// mini games (returnGameMainScene) cleans up, reports one result to the host and pops their scene.
//
// The mini games include nothing of the main game; the main game reaches them through this header
// and MiniGame.h only.

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace e2d {
class Node;
namespace ui {
class Widget;
}
}  // namespace e2d

// The mini games' sounds, by their row in musicDatas.
enum EFFECT_MUSIC {
    EFFECT_MUSIC_CAT_MIAO = 0,
    EFFECT_MUSIC_COIN1 = 1,
    EFFECT_MUSIC_COIN2 = 2,
    EFFECT_MUSIC_DECREASE_TIME = 3,
    EFFECT_MUSIC_INCREASE_TIME = 4,
    EFFECT_MUSIC_ESCAPE = 5,
    EFFECT_MUSIC_HIT1 = 6,
    EFFECT_MUSIC_HIT2 = 7,
    EFFECT_MUSIC_HIT3 = 8,
    EFFECT_MUSIC_HIT4 = 9,
    EFFECT_MUSIC_HIT_MOUSE = 10,
    EFFECT_MUSIC_ROPE = 11,
    EFFECT_MUSIC_BUTTON = 12,
    EFFECT_MUSIC_COUNTDOWN = 13,
    EFFECT_MUSIC_GO = 14,
    EFFECT_MUSIC_DAMAGE = 15,
    EFFECT_MUSIC_JUNK = 16,
    EFFECT_MUSIC_CAT_BG = 17,
    EFFECT_MUSIC_FISH_BG = 18,
    EFFECT_MUSIC_MOUSE_BG = 19,
    EFFECT_MUSIC_GAME_WIN = 20,
    EFFECT_MUSIC_GAME_OVER = 21,
    EFFECT_MUSIC_COUNT = 22,
};

struct MusicData {
    std::string androidPath;  // "Minigames/Sound/<stem>.ogg"
    bool isMusic;             // preloaded as background music rather than as an effect
};

// The sound table, indexed by EFFECT_MUSIC.
extern const MusicData musicDatas[EFFECT_MUSIC_COUNT];

// Mini-game results the host hears.
enum MINI_GAME_RESULT {
    MINI_GAME_RESULT_PLAYED = 0,  // the list was left after a game had been started
    MINI_GAME_RESULT_WON = 1,     // a game was quit with its score at or above its target
    MINI_GAME_RESULT_NOT_PLAYED = 2,
};

class MiniGTools {
  public:
    static MiniGTools* getInstance();

    // Host hooks, filled by the host on every entry.
    std::function<bool()> isSoundEnabled;
    std::function<bool()> isNativeAdLoaded;
    std::function<void(float x, float y, float width, float height)> showNativeAd;
    std::function<void()> hideNativeAd;
    std::function<void()> showLoadingNativeAd;
    std::function<bool()> isRejectPopAndNative;
    std::function<bool()> isShowRandomPopAvailable;

    // Replaces the result callback; it is used once and cleared by returnGameMainScene.
    void SetResultCallback(std::function<void(int)> callback);
    bool hasResultCallback() const { return static_cast<bool>(resultCallback); }

    // Sounds follow the host's switch: asked at every call; 0 (nothing) while it is off or unset.
    unsigned playEffect(int id, bool loop);
    void playBgMusic(int id, bool loop);
    void stopEffect(unsigned effectId);  // 0: nothing
    void stopAllSound();
    void preloadAllEffect();

    // Leaves the mini games: stops the sounds, unloads their animation data, releases unused
    // textures 0.02 s later, reports the result once, pops the mini-game scene.
    void returnGameMainScene(int result);

    // The hooks, answering false or doing nothing while empty.
    bool callIsNativeAdLoaded() const;
    bool callIsRejectPopAndNative() const;
    bool callIsShowRandomPopAvailable() const;
    void callHideNativeAd() const;
    void callShowLoadingNativeAd() const;
    // The node's box in world coordinates, handed to the ad hook (nothing computed while empty).
    void callShowNativeAd(e2d::Node* node) const;

    // "M:SS", minutes taken modulo 60.
    static std::string intToTime(int seconds);
    // A once-played animation of the cached frames "<prefix>01.png" .. up to count - 1 (stopping at
    // the first missing one), 0.1 s a frame, stored under key; false and nothing stored when none.
    static bool addAnimation(const std::string& prefix, const std::string& key, int count);
    // The double-tap guard of the mini games' buttons: off now, on again 0.5 s later.
    static void delayEnableWidget(e2d::ui::Widget* button);
    static e2d::Vec2 toWorldPoint(e2d::Node* node);

    static constexpr const char* kClearKey = "schedule_clear";

  private:
    MiniGTools() = default;
    std::function<void(int)> resultCallback;
};
