/*
 * Serves the mini games with sounds by id, callbacks into the host game and small helpers for
 * frames, widgets and positions. The callbacks are kept in one shared instance and may be empty,
 * so each is tested before it is called. returnGameMainScene is the way out: it silences the
 * audio, drops the cached frames and armatures, reports the result and pops the scene.
 */
#include "minigames/MiniGTools.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/FrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Widget.h"
#include "minigames/MiniNames.h"

// Neighbouring string literals are joined by the compiler, so the stem "rope" becomes
// "Minigames/Sound/rope.ogg".
#define MINI_SOUND(stem) "Minigames/Sound/" stem ".ogg"

// The sound id is the index into this table, so the rows must stay in the order of the ids. A
// missing row would leave a null path at the end. The flag decides how preloadAllEffect loads the
// file.
const MusicData musicDatas[EFFECT_MUSIC_COUNT] = {
    {MINI_SOUND("catmiaomiao"), false},  {MINI_SOUND("coin1"), false},        {MINI_SOUND("coin2"), false},
    {MINI_SOUND("decreasetime"), false}, {MINI_SOUND("increasetime"), false}, {MINI_SOUND("escape"), false},
    {MINI_SOUND("hit1"), false},         {MINI_SOUND("hit2"), false},         {MINI_SOUND("hit3"), false},
    {MINI_SOUND("hit4"), false},         {MINI_SOUND("hitmouse"), false},     {MINI_SOUND("rope"), true},
    {MINI_SOUND("button"), false},       {MINI_SOUND("321"), false},          {MINI_SOUND("go"), false},
    {MINI_SOUND("damage"), false},       {MINI_SOUND("junk"), false},         {MINI_SOUND("catbg"), true},
    {MINI_SOUND("fishbg"), true},        {MINI_SOUND("mousebg"), true},       {MINI_SOUND("gamewin"), true},
    {MINI_SOUND("gameover"), true},
};

#undef MINI_SOUND

namespace {

// Callers test this last, so a bad id is logged only while sound is on.
bool validSound(int id) {
    if (id >= 0 && id < EFFECT_MUSIC_COUNT) return true;
    e2d::logWarning("MiniGTools: no mini-game sound %d", id);
    return false;
}

}  // namespace

MiniGTools* MiniGTools::getInstance() {
    // Lives until the process ends; a restarted process starts with every hook empty.
    static MiniGTools* instance = nullptr;
    if (!instance) {
        instance = new MiniGTools();
        // Clearing the pointer as well as deleting means a later getInstance builds a new object
        // instead of returning a dead one.
        e2d::Lifetime::atProcessEnd([] {
            delete instance;
            instance = nullptr;
        });
    }
    return instance;
}

void MiniGTools::SetResultCallback(std::function<void(int)> callback) {
    resultCallback = std::move(callback);
}

// Returns 0 when nothing is played: sound off, no isSoundEnabled callback set, or an unknown id.
// stopEffect ignores 0, so callers can pass the result back unchecked.
unsigned MiniGTools::playEffect(int id, bool loop) {
    if (!isSoundEnabled || !isSoundEnabled() || !validSound(id)) return 0;
    const unsigned effectId =
        e2d::Audio::instance().playEffect(musicDatas[id].androidPath, loop, 1.0f, 0.0f, 1.0f);
    e2d::log("GTools::playEffect SoundId=%d  , key=%d", static_cast<int>(effectId), id);
    return effectId;
}

void MiniGTools::playBgMusic(int id, bool loop) {
    if (!isSoundEnabled || !isSoundEnabled() || !validSound(id)) return;
    e2d::Audio& audio = e2d::Audio::instance();
    // The current track is stopped first, so the new one replaces it.
    audio.stopMusic(false);
    audio.preloadMusic(musicDatas[id].androidPath);
    audio.playMusic(musicDatas[id].androidPath, loop);
}

void MiniGTools::stopEffect(unsigned effectId) {
    if (effectId != 0) e2d::Audio::instance().stopEffect(effectId);
}

void MiniGTools::stopAllSound() {
    e2d::Audio& audio = e2d::Audio::instance();
    audio.stopAllEffects();
    audio.stopMusic(false);
}

void MiniGTools::preloadAllEffect() {
    e2d::Audio& audio = e2d::Audio::instance();
    for (const MusicData& data : musicDatas) {
        if (data.isMusic)
            audio.preloadMusic(data.androidPath);
        else
            audio.preloadEffect(data.androidPath);
    }
}

void MiniGTools::returnGameMainScene(int result) {
    e2d::log("MiniGTools: leaving the mini games with result %d", result);
    stopAllSound();

    e2d::FrameCache& frames = e2d::FrameCache::instance();
    e2d::ArmatureDataCache& armatures = e2d::ArmatureDataCache::instance();
    // Cached frames go before the texture sweep below, so that they no longer keep their textures
    // in use.
    frames.removeFramesFromFile(MiniFile::kFindCatFrames);
    armatures.removeFile(MiniFile::kFindCatArmature);
    frames.removeFramesFromFile(MiniFile::kFishingFrames);
    frames.removeFramesFromFile(MiniFile::kHitMouseFrames);
    armatures.removeFile(MiniFile::kHitMouseArmature);

    // After the pop, once the mini-game scene and its pictures are gone.
    e2d::Engine::instance().scheduler().schedule(
        [](float) { e2d::TextureCache::instance().removeUnusedTextures(); }, this, 0.02f, 0, 0.0f, false,
        kClearKey);

    if (resultCallback) {
        // Cleared before the call, so a callback that opens the mini games again keeps its new one.
        std::function<void(int)> callback = std::move(resultCallback);
        // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly.
        resultCallback = nullptr;
        callback(result);
    }
    // The pop comes last, so the callback still runs with the mini-game scene in place.
    e2d::Engine::instance().popScene();
}

// This and the next two queries answer false while their callback is not set.
bool MiniGTools::callIsNativeAdLoaded() const {
    return isNativeAdLoaded && isNativeAdLoaded();
}

bool MiniGTools::callIsRejectPopAndNative() const {
    return isRejectPopAndNative && isRejectPopAndNative();
}

bool MiniGTools::callIsShowRandomPopAvailable() const {
    return isShowRandomPopAvailable && isShowRandomPopAvailable();
}

void MiniGTools::callHideNativeAd() const {
    if (hideNativeAd) hideNativeAd();
}

void MiniGTools::callShowLoadingNativeAd() const {
    if (showLoadingNativeAd) showLoadingNativeAd();
}

void MiniGTools::callShowNativeAd(e2d::Node* node) const {
    if (!showNativeAd || !node) return;
    const e2d::Rect box = node->boundingBox();
    e2d::Vec2 origin = box.origin;
    // A bounding box is in the parent's coordinates, so the parent converts its origin. A node
    // without a parent is used as it is.
    if (e2d::Node* parent = node->parent()) origin = parent->toWorld(origin);
    showNativeAd(origin.x, origin.y, box.size.width, box.size.height);
}

// Seconds are padded to two digits: 65 gives "1:05" and 120 gives "2:00". Minutes wrap at 60, so
// 3600 gives "0:00".
std::string MiniGTools::intToTime(int seconds) {
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%s%d", minutes, rest < 10 ? "0" : "", rest);
    return text;
}

// Collects frames named prefix plus a two-digit number, starting at 01. The count is exclusive and
// the first gap ends the search: with 99 and frames 01 to 12 present, twelve are used. If there is
// no 01, nothing is cached and the result is false.
bool MiniGTools::addAnimation(const std::string& prefix, const std::string& key, int count) {
    e2d::FrameCache& cache = e2d::FrameCache::instance();
    std::vector<e2d::SpriteFrame*> frames;
    for (int i = 1; i < count; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), i);
        e2d::SpriteFrame* frame = cache.frameByName(name);
        if (!frame) break;
        frames.push_back(frame);
    }
    if (frames.empty()) return false;
    e2d::AnimationCache::instance().add(e2d::Animation::createWithFrames(frames, 0.1f, 1), key);
    return true;
}

// Blocks a second press for half a second. The timer runs as an action on the button itself, so it
// goes away with the button and the captured pointer is not used afterwards.
void MiniGTools::delayEnableWidget(e2d::ui::Widget* button) {
    if (!button) return;
    button->setEnabled(false);
    button->runAction(e2d::Sequence::create(
        {e2d::Delay::create(0.5f), e2d::Call::create([button] { button->setEnabled(true); })}));
}

// A node's position is relative to its parent, so the parent does the conversion. Without a parent
// the position is returned unchanged, and a null node gives a default point.
e2d::Vec2 MiniGTools::toWorldPoint(e2d::Node* node) {
    if (!node) return e2d::Vec2();
    e2d::Node* parent = node->parent();
    return parent ? parent->toWorld(node->position()) : node->position();
}
