/*
 * Plays the audio engine's music and effects through SDL2_mixer. Decoded effects are kept by path
 * until the end, while music is loaded anew for each play. The engine's handles are matched to
 * mixer channels in playing_, and paused_ and effects_ are remembered so that sounds started later
 * follow them too.
 */
#include "hosts/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"

namespace e2d::host {

namespace {

bool exists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

// Without a sound card or a sound server the audio libraries only fill the terminal with errors.
bool soundDeviceLikely() {
    // A driver or server named in the environment is enough; whether it works shows when the
    // device is opened.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (exists("/dev/snd")) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = run ? run : "";
    return exists(dir + "/pulse/native") || exists(dir + "/pipewire-0");
}

}  // namespace

// Each failure undoes the steps that succeeded before it, so a null result leaves no audio
// subsystem held.
std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (!soundDeviceLikely()) {
        log("SdlAudio: no audio device here, so the game plays without sound");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudio: no audio output (%s), so the game plays without sound", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("SdlAudio: the audio device did not open (%s), so the game plays without sound", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // More than SDL2_mixer's usual 8, so that many effects can overlap.
    Mix_AllocateChannels(32);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

// Playback is halted before the music and chunks are freed, and these go before the mixer closes.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The set's insert tells whether the path is new, so each file is logged once.
void SdlAudio::refused(const std::string& path, const char* why) {
    if (refused_.insert(path).second) log("SdlAudio: %s stays silent (%s)", path.c_str(), why);
}

// The old music is freed first, as music_ holds one piece. Music started during a pause is paused
// at once and waits for setPaused(false).
void SdlAudio::playMusic(const std::string& fullPath, bool loop) {
    stopMusic();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        refused(fullPath, Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        refused(fullPath, Mix_GetError());
    else if (paused_)
        Mix_PauseMusic();
}

void SdlAudio::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

// Loads an effect on first use. A path in refused_ is not tried again, which spares a disk read at
// every play.
Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (refused_.count(path)) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        refused(path, Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, c);
    return c;
}

void SdlAudio::playEffect(unsigned handle, const std::string& fullPath, bool loop, float gain) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this one is dropped
    if (paused_) Mix_Pause(channel);
    // Channels keep their volume from one sound to the next, so it is set for each play. A gain of
    // 0.5 with effects at 0.5 gives 0.25 of 128, that is 32.
    Mix_Volume(channel, static_cast<int>(std::clamp(gain * effects_, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    playing_[handle] = {channel, c};
    // Forget handles whose sound ended long ago.
    for (auto it = playing_.begin(); it != playing_.end();)
        it = Mix_Playing(it->second.channel) ? std::next(it) : playing_.erase(it);
}

// An unknown or already forgotten handle is ignored.
void SdlAudio::stopEffect(unsigned handle) {
    auto it = playing_.find(handle);
    if (it == playing_.end()) return;
    // The channel may play another sound by now; only ours is stopped.
    if (Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk)
        Mix_HaltChannel(it->second.channel);
    playing_.erase(it);
}

// Reaches only what is playing now; the flag takes care of sounds started during the pause.
void SdlAudio::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

// effects_ is kept because playEffect multiplies it into the volume of later sounds. Values
// outside 0 to 1 are clamped, and 0.5 becomes 64.
void SdlAudio::setVolumes(float music, float effects) {
    effects_ = std::clamp(effects, 0.0f, 1.0f);
    Mix_VolumeMusic(static_cast<int>(std::clamp(music, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(-1, static_cast<int>(effects_ * MIX_MAX_VOLUME));
}

}  // namespace e2d::host
