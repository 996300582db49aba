#pragma once
// Sound through SDL2_mixer: the audio engine's output on the desktop. The audio engine hands over
// only files that exist; one that SDL2_mixer cannot play stays silent, noted once in the log.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace e2d::host {

class SdlAudio : public Audio::Backend {
  public:
    // Null when the machine has no audio output, said in one line: the game then runs silent.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void playEffect(unsigned handle, const std::string& fullPath, bool loop, float gain) override;
    void stopEffect(unsigned handle) override;
    void setVolumes(float music, float effects) override;
    void setPaused(bool paused) override;

  private:
    SdlAudio() = default;
    Mix_Chunk* chunk(const std::string& path);
    void refused(const std::string& path, const char* why);

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    std::map<unsigned, Playing> playing_;
    std::set<std::string> refused_;
    float effects_ = 1;
    bool paused_ = false;
};

}  // namespace e2d::host
