#pragma once
// Music and effects by sound id, over the engine's audio, with the saved sound switch. Remembers one
// effect (a station's looping tool sound) so the switch can stop it and start it again.

#include "core/Singleton.h"
#include "core/SoundIds.h"
#include "engine/base/Object.h"

class SoundManage : public kiv::Singleton<SoundManage, e2d::Object> {
  public:
    bool isSoundOn() const { return soundOn_; }
    void setSoundOn(bool on);

    // Looping background music of a sound id, when the switch is on.
    void playMusic(RES_SOUND_ID id);
    // The music of the default scene: 0 title, 1 hall, 2 station screens.
    void playMusic();
    void stopMusic();

    void playSound(RES_SOUND_ID id, bool remember, bool loop);
    void stopSound();
    void setDefaultScene(int scene) { defaultScene_ = scene; }

  private:
    friend class kiv::Singleton<SoundManage, e2d::Object>;
    SoundManage();

    bool soundOn_ = true;
    unsigned lastEffectHandle_ = 0;
    bool lastLoop_ = false;
    RES_SOUND_ID lastSoundId_ = 0;
    int defaultScene_ = 0;
};
