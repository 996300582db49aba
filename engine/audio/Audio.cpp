/*
 * Holds the game's own picture of music and effects and passes on to an optional backend what
 * resolves to a file. A play call records its line, updates the state, resolves the path and, once
 * the backend is told, sets musicOnBackend_ or the effect's backend flag. Stops, reset() and
 * setBackend() look at those flags, so a backend gets no stop for a sound it was not asked to
 * start.
 */
#include "engine/audio/Audio.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace e2d {

namespace {
constexpr float kOneShotSeconds = 1.0f;
// The call log is for tests; a long run keeps the newest lines only.
constexpr std::size_t kMaxCalls = 20000;

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    if (!audio.registered_) {
        audio.registered_ = true;
        Lifetime::atProcessEnd([] {
            audio.reset();
            // Cleared so that the next instance() call hooks reset() up again for the following
            // process end.
            audio.registered_ = false;
        });
    }
    return audio;
}

void Audio::record(std::string line) {
    calls_.push_back(std::move(line));
    // Trims to half, not by one, so the shift of the whole vector is rare: at 20001 lines the
    // oldest 10001 go and 10000 stay. An index into calls() does not survive a trim.
    if (calls_.size() > kMaxCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(calls_.size() - kMaxCalls / 2));
}

void Audio::remember(const std::string& file) {
    if (std::find(preloads_.begin(), preloads_.end(), file) == preloads_.end()) preloads_.push_back(file);
}

// The full path for the backend, or "" when the file is not there. A missing file is logged the
// first time only: a looping tool or a button would otherwise fill the log at every play.
std::string Audio::resolve(const std::string& file, const char* what) {
    std::string full = file.empty() ? std::string() : Files::instance().fullPath(file);
    // The set is shared by music and effects and also holds "", so a name logged as music is not
    // logged again as an effect. The path itself is looked up afresh on each call.
    if (full.empty() && missing_.insert(file).second) {
        if (file.empty())
            logWarning("Audio: %s without a file name plays silently", what);
        else
            logWarning("Audio: %s \"%s\" not found, plays silently (logged once)", what, file.c_str());
    }
    return full;
}

unsigned Audio::nextHandle() {
    // Skips 0 and any handle still live after the counter wraps.
    do {
        ++lastHandle_;
    } while (lastHandle_ == 0 || effects_.count(lastHandle_));
    return lastHandle_;
}

void Audio::playMusic(const std::string& file, bool loop) {
    record("playMusic " + file + " loop=" + (loop ? "1" : "0"));
    // Stopped before the new file is resolved, so a missing file leaves silence and not the old
    // tune.
    if (musicOnBackend_ && backend_) backend_->stopMusic();
    musicOnBackend_ = false;
    // Marked as playing even if the file is missing: isMusicPlaying() answers for what the game
    // asked, musicOnBackend_ for what the output got.
    music_ = {file, loop, true};
    std::string full = resolve(file, "music");
    if (!full.empty() && backend_) {
        backend_->playMusic(full, loop);
        musicOnBackend_ = true;
    }
}

void Audio::stopMusic(bool releaseData) {
    record(std::string("stopMusic release=") + (releaseData ? "1" : "0"));
    if (musicOnBackend_ && backend_) backend_->stopMusic();
    musicOnBackend_ = false;
    music_.playing = false;
    // music_.file outlives the stop, so a later stopMusic(true) still finds the name to release.
    if (releaseData)
        preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), music_.file), preloads_.end());
}

bool Audio::isMusicPlaying() const {
    return music_.playing;
}

void Audio::preloadMusic(const std::string& file) {
    record("preloadMusic " + file);
    resolve(file, "music");
    remember(file);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float /*pan*/, float gain) {
    record("playEffect " + file + " loop=" + (loop ? "1" : "0"));
    unsigned h = nextHandle();
    // The entry exists before the file is resolved, so a missing file still gets a handle that
    // stopEffect() and liveEffects() know.
    Live& e = effects_[h];
    e.file = file;
    e.loop = loop;
    e.left = kOneShotSeconds;
    std::string full = resolve(file, "effect");
    if (!full.empty() && backend_) {
        backend_->playEffect(h, full, loop, gain);
        e.backend = true;
    }
    return h;
}

void Audio::stopEffect(unsigned handle) {
    auto it = effects_.find(handle);
    // Returns before record(), so stopping an effect that has already ended leaves no line in the
    // log.
    if (it == effects_.end()) return;
    record("stopEffect " + std::to_string(handle));
    if (it->second.backend && backend_) backend_->stopEffect(handle);
    effects_.erase(it);
}

void Audio::stopAllEffects() {
    record("stopAllEffects");
    if (backend_)
        for (auto& [h, e] : effects_)
            if (e.backend) backend_->stopEffect(h);
    effects_.clear();
}

void Audio::preloadEffect(const std::string& file) {
    record("preloadEffect " + file);
    resolve(file, "effect");
    remember(file);
}

void Audio::unloadEffect(const std::string& file) {
    record("unloadEffect " + file);
    preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), file), preloads_.end());
}

float Audio::musicVolume() const {
    return musicVolume_;
}

float Audio::effectsVolume() const {
    return effectsVolume_;
}

void Audio::setMusicVolume(float v) {
    record("setMusicVolume " + number(v));
    // Must come before std::clamp, whose comparisons are false for NaN and would let it through
    // into the volume.
    if (std::isnan(v)) {
        log("Audio: music volume NaN skipped");
        return;
    }
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (backend_) backend_->setVolumes(musicVolume_, effectsVolume_);
}

void Audio::setEffectsVolume(float v) {
    record("setEffectsVolume " + number(v));
    if (std::isnan(v)) {
        log("Audio: effects volume NaN skipped");
        return;
    }
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (backend_) backend_->setVolumes(musicVolume_, effectsVolume_);
}

void Audio::update(float dt) {
    if (!(dt > 0)) return;  // also drops NaN
    for (auto it = effects_.begin(); it != effects_.end();) {
        Live& e = it->second;
        // Looped effects skip the countdown by short circuit. With dt 0.25 a one-shot goes at the
        // fourth update, when left reaches 0.
        if (!e.loop && (e.left -= dt) <= 0) {
            it = effects_.erase(it);  // the backend's own sound ends by itself
        } else {
            ++it;
        }
    }
}

void Audio::setOutputPaused(bool paused) {
    if (paused == outputPaused_) return;
    outputPaused_ = paused;
    record(std::string("setOutputPaused ") + (paused ? "1" : "0"));
    if (backend_) backend_->setPaused(paused);
}

Audio::Music Audio::music() const {
    return music_;
}

std::vector<Audio::Effect> Audio::liveEffects() const {
    std::vector<Effect> out;
    out.reserve(effects_.size());
    for (auto& [h, e] : effects_) out.push_back({h, e.file, e.loop});
    return out;
}

const std::vector<std::string>& Audio::preloads() const {
    return preloads_;
}

const std::vector<std::string>& Audio::calls() const {
    return calls_;
}

// The backend is told first, because the flags that say what it plays are cleared below.
// outputPaused_ is not touched and so carries over.
void Audio::reset() {
    if (backend_) {
        if (musicOnBackend_) backend_->stopMusic();
        for (auto& [h, e] : effects_)
            if (e.backend) backend_->stopEffect(h);
    }
    music_ = Music{};
    musicOnBackend_ = false;
    effects_.clear();
    preloads_.clear();
    calls_.clear();
    missing_.clear();
    musicVolume_ = effectsVolume_ = 1.0f;
    lastHandle_ = 0;
    if (backend_) backend_->setVolumes(musicVolume_, effectsVolume_);
}

void Audio::setBackend(std::unique_ptr<Backend> backend) {
    if (backend_) {
        if (musicOnBackend_) backend_->stopMusic();
        for (auto& [h, e] : effects_)
            if (e.backend) backend_->stopEffect(h);
    }
    // Running sounds are not handed to the new backend. They stay live here without output, and
    // with the flags cleared the new one gets no stop for them.
    musicOnBackend_ = false;
    for (auto& kv : effects_) kv.second.backend = false;
    backend_ = std::move(backend);
    if (backend_) {
        backend_->setVolumes(musicVolume_, effectsVolume_);
        if (outputPaused_) backend_->setPaused(true);
    }
}

}  // namespace e2d
