#pragma once
// What a particle effect file says (JSON in a ".plist" file; the format is in
// docs/asset-formats.md): how long the emitter runs, how many particles it sends out and how each
// one lives, moves, grows and changes colour, and the texture it is drawn with.

#include <string>

#include "engine/base/Geometry.h"

namespace e2d {

struct ParticleConfig {
    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
    };

    std::string file;         // the effect file it came from ("" when built in code)
    std::string texturePath;  // resolved beside the effect file ("" draws plain squares)

    float duration = -1;  // seconds of emission; negative: continuous
    int maxParticles = 50;
    float emissionRate = 0;  // particles a second; 0: maxParticles / life
    float life = 1, lifeVariance = 0;
    float speed = 0, speedVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x (90 is up)
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // endSize negative: keeps the start size
    Colour startColor, startColorVariance{0, 0, 0, 0};
    Colour endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};

    static constexpr int kMaxParticles = 5000;

    bool isContinuous() const { return duration < 0; }
    // maxParticles / life when no rate is given.
    float effectiveRate() const;
    // The latest moment after the start at which the last particle can still be alive; negative for
    // a continuous emitter.
    float lastParticleEnd() const;

    // Reads the file through the search paths. False, with a log line, when the file is missing,
    // not JSON, lacks "duration", "life" or "maxParticles", or holds a known key of the wrong type.
    // Out-of-range values are brought into range with a log line.
    static bool load(const std::string& path, ParticleConfig& out);
    // The same from text already read (path names it in the log and places the texture).
    static bool parse(const std::string& text, const std::string& path, ParticleConfig& out);
};

}  // namespace e2d
