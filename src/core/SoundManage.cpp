/*
 * Plays music and effects by looking an id up in SoundList and passing the record's path to the
 * engine's audio. soundOn_ gates both kinds of playback; it is read from the save in the
 * constructor and written back by setSoundOn. The last* fields carry one remembered effect across
 * the switch, and defaultScene_ picks the music that returns.
 */
#include "core/SoundManage.h"

#include "core/SaveManage.h"
#include "core/SoundList.h"
#include "engine/audio/Audio.h"

namespace {

// Music of each default scene: title, hall, station screens.
bool sceneMusic(int scene, RES_SOUND_ID& id) {
    static const RES_SOUND_ID kMusic[] = {SoundId::kBgmTitle, SoundId::kBgmHall, SoundId::kBgmStation};
    if (scene < 0 || scene > 2) return false;
    id = kMusic[scene];
    return true;
}

}  // namespace

SoundManage::SoundManage()
    : soundOn_(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, true)) {
    // Builds the sound table now and not at the first sound played.
    SoundList::getInstance();
}

void SoundManage::setSoundOn(bool on) {
    const bool wasOn = soundOn_;
    // Set before the branches, because playMusic and playSound test it and would return early on
    // the old value.
    soundOn_ = on;
    e2d::Audio& audio = e2d::Audio::instance();
    if (wasOn) {
        if (audio.isMusicPlaying()) audio.stopMusic();
        // The handle stays, so switching back on can start a looping effect again.
        audio.stopEffect(lastEffectHandle_);
    } else {
        RES_SOUND_ID music = 0;
        if (on && sceneMusic(defaultScene_, music)) playMusic(music);
        if (lastEffectHandle_ != 0 && lastLoop_) playSound(lastSoundId_, true, true);
    }
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, soundOn_);
}

void SoundManage::playMusic(RES_SOUND_ID id) {
    if (!soundOn_) return;
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    if (!sound) return;
    e2d::Audio::instance().playMusic(sound->soundFile(), true);
}

void SoundManage::playMusic() {
    RES_SOUND_ID music = 0;
    if (!soundOn_ || !sceneMusic(defaultScene_, music)) return;
    playMusic(music);
}

void SoundManage::stopMusic() {
    e2d::Audio::instance().stopMusic();
}

void SoundManage::playSound(RES_SOUND_ID id, bool remember, bool loop) {
    if (!soundOn_) {
        // While the switch is off the id and loop flag still change, so a restart uses the newest
        // remembered sound.
        if (remember) {
            lastLoop_ = loop;
            lastSoundId_ = id;
        }
        return;
    }
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    if (!sound) return;
    const unsigned handle = e2d::Audio::instance().playEffect(sound->soundFile(), loop, 1.0f, 0.0f, 1.0f);
    if (remember) {
        lastEffectHandle_ = handle;
        lastLoop_ = loop;
        lastSoundId_ = id;
    }
}

void SoundManage::stopSound() {
    e2d::Audio& audio = e2d::Audio::instance();
    if (soundOn_ && lastEffectHandle_ != 0) {
        audio.stopEffect(lastEffectHandle_);
        // With the handle at 0, setSoundOn skips the restart, so a loop stopped here does not
        // return with the switch.
        lastEffectHandle_ = 0;
    }
    audio.stopAllEffects();
}
