#pragma once
// The simple audio engine: background music and sound effects by file. On this machine it is a
// stand-in that records what the game asked for; a real output can be plugged in as a Backend.
// Missing files and "" never fail: the call is recorded and plays silently.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2d {

class Audio {
  public:
    static Audio& instance();

    void playMusic(const std::string& file, bool loop = false);  // replaces any music playing
    void stopMusic(bool releaseData = false);                    // the data stays loaded unless released
    bool isMusicPlaying() const;
    void preloadMusic(const std::string& file);
    // A handle for stopEffect; never 0, which callers use as "none".
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned handle);  // 0 or unknown: nothing
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float musicVolume() const;
    void setMusicVolume(float v);  // clamped 0..1
    float effectsVolume() const;
    void setEffectsVolume(float v);
    // Called once a frame by the engine: one-shot effects end after a nominal 1.0 s.
    void update(float dt);
    // The device's output holds still while the app is not in front (the window lost its focus or
    // went to the background) and goes on where it was. The game's calls still work as ever;
    // sounds started meanwhile wait for the output to go on.
    void setOutputPaused(bool paused);
    bool isOutputPaused() const { return outputPaused_; }

    // observation
    struct Music {
        std::string file;
        bool loop = false;
        bool playing = false;
    };
    struct Effect {
        unsigned handle;
        std::string file;
        bool loop;
    };
    Music music() const;
    std::vector<Effect> liveEffects() const;  // by handle
    const std::vector<std::string>& preloads()
        const;                                      // files preloaded and not unloaded, first preload first
    const std::vector<std::string>& calls() const;  // "playEffect <file> loop=0" style lines
    // Process end: music and effects stopped, logs, preloads, volumes and the files already
    // reported missing back to the start (a plugged-in backend stays).
    void reset();

    // A real output can be plugged in later (a window host with SDL2_mixer). It hears only of files
    // that resolve through Files::fullPath, with their full paths.
    class Backend {
      public:
        virtual ~Backend() = default;
        virtual void playMusic(const std::string& fullPath, bool loop) = 0;
        virtual void stopMusic() = 0;
        virtual void playEffect(unsigned handle, const std::string& fullPath, bool loop, float gain) = 0;
        virtual void stopEffect(unsigned handle) = 0;
        virtual void setVolumes(float music, float effects) = 0;
        virtual void setPaused(bool paused) {}
    };
    void setBackend(std::unique_ptr<Backend> backend);

  private:
    Audio() = default;
    struct Live {
        std::string file;
        bool loop = false;
        float left = 0;        // seconds until a one-shot ends
        bool backend = false;  // the backend was told to play it
    };
    void record(std::string line);
    void remember(const std::string& file);
    std::string resolve(const std::string& file, const char* what);
    unsigned nextHandle();

    Music music_;
    std::map<unsigned, Live> effects_;
    std::vector<std::string> preloads_;
    std::vector<std::string> calls_;
    std::set<std::string> missing_;  // files already logged as missing in this process
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastHandle_ = 0;
    bool musicOnBackend_ = false;
    bool outputPaused_ = false;
    std::unique_ptr<Backend> backend_;
    bool registered_ = false;
};

}  // namespace e2d
