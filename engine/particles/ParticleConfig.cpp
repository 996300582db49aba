/*
 * Turns the JSON of an effect file into a ParticleConfig and derives the emission rate and end
 * time from one. load and parse differ only in where the text comes from; both hand the document
 * to readConfig. That fills a local config through Reader, gives up if a key was missing or of the
 * wrong type, and then brings the values into range. The caller's config is written last, so a
 * failed read leaves it as it was.
 */
#include "engine/particles/ParticleConfig.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/textures/AssetJson.h"

namespace e2d {

namespace {

// Reads the known keys, noting the first one of the wrong type.
class Reader {
  public:
    // Keeps references only, so the document and the path must outlive the reader.
    Reader(const rapidjson::Value& root, const std::string& path) : root_(root), path_(path) {}

    // An absent key is no error: the target keeps the value it had, which is how the defaults of
    // ParticleConfig survive.
    void number(const char* key, float& out) {
        if (present(key) && !AssetJson::number(root_, key, out)) wrong(key, "a number");
    }
    void pair(const char* key, Vec2& out) {
        if (present(key) && !AssetJson::pair(root_, key, out.x, out.y)) wrong(key, "[x, y]");
    }
    void colour(const char* key, ParticleConfig::Colour& out) {
        if (!present(key)) return;
        const rapidjson::Value& v = *AssetJson::member(root_, key);
        // Alpha starts at 1 for a colour of three numbers: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
        // Numbers outside 0 to 1 are clamped without a log line, but a wrong count or type fails
        // the read.
        float c[4] = {0, 0, 0, 1};
        bool ok = v.IsArray() && (v.Size() == 3 || v.Size() == 4);
        for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) {
            ok = v[i].IsNumber() && std::isfinite(v[i].GetDouble());
            if (ok) c[i] = std::clamp(static_cast<float>(v[i].GetDouble()), 0.0f, 1.0f);
        }
        if (!ok) return wrong(key, "[r, g, b] or [r, g, b, a] from 0 to 1");
        out = ParticleConfig::Colour{c[0], c[1], c[2], c[3]};
    }
    void text(const char* key, std::string& out) {
        if (present(key) && !AssetJson::string(root_, key, out)) wrong(key, "a string");
    }
    bool require(const char* key) {
        if (present(key)) return true;
        // Only the first problem is logged; once ok_ is false the later ones stay silent.
        if (ok_) logWarning("ParticleConfig: \"%s\" lacks \"%s\"", path_.c_str(), key);
        ok_ = false;
        return false;
    }
    bool ok() const { return ok_; }

  private:
    bool present(const char* key) const { return AssetJson::member(root_, key) != nullptr; }
    void wrong(const char* key, const char* what) {
        if (ok_) logWarning("ParticleConfig: \"%s\" in \"%s\" is not %s", key, path_.c_str(), what);
        ok_ = false;
    }

    const rapidjson::Value& root_;
    const std::string& path_;
    bool ok_ = true;
};

void atLeast(const std::string& path, const char* key, float& v, float low) {
    // NaN fails this comparison as well and is replaced by the lower bound.
    if (v >= low) return;
    logWarning("ParticleConfig: \"%s\" in \"%s\" is %g; %g is used", key, path.c_str(),
               static_cast<double>(v), static_cast<double>(low));
    v = low;
}

bool readConfig(const rapidjson::Value& doc, const std::string& path, ParticleConfig& out);

}  // namespace

float ParticleConfig::effectiveRate() const {
    if (emissionRate > 0) return emissionRate;
    // At this rate a full set of particles is sent out in one lifetime: 50 particles living 2
    // seconds give 25 a second. The floor keeps a config built in code with a life of 0 from
    // dividing by zero.
    return static_cast<float>(maxParticles) / std::max(life, 0.001f);
}

float ParticleConfig::lastParticleEnd() const {
    if (isContinuous()) return -1;
    // A particle sent out at the very end may live for the longest life: 2 s of emission, a life
    // of 1 and a variance of 0.5 give 3.5.
    return duration + life + lifeVariance;
}

bool ParticleConfig::load(const std::string& path, ParticleConfig& out) {
    rapidjson::Document doc;
    return AssetJson::parseFile(path, doc, "ParticleConfig") && readConfig(doc, path, out);
}

bool ParticleConfig::parse(const std::string& text, const std::string& path, ParticleConfig& out) {
    rapidjson::Document doc;
    return AssetJson::parseText(text, path, doc, "ParticleConfig") && readConfig(doc, path, out);
}

namespace {

bool readConfig(const rapidjson::Value& doc, const std::string& path, ParticleConfig& out) {
    ParticleConfig c;
    c.file = path;
    Reader r(doc, path);
    r.require("duration");
    r.require("life");
    r.require("maxParticles");
    // Read as a float, because the reader writes only floats, and turned into an int once it is in
    // range.
    float maxParticles = static_cast<float>(c.maxParticles);
    std::string texture;
    r.number("duration", c.duration);
    r.number("maxParticles", maxParticles);
    r.number("emissionRate", c.emissionRate);
    r.number("life", c.life);
    r.number("lifeVariance", c.lifeVariance);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);
    r.pair("gravity", c.gravity);
    r.pair("positionVariance", c.positionVariance);
    r.number("startSize", c.startSize);
    r.number("startSizeVariance", c.startSizeVariance);
    r.number("endSize", c.endSize);
    r.number("endSizeVariance", c.endSizeVariance);
    r.colour("startColor", c.startColor);
    r.colour("startColorVariance", c.startColorVariance);
    r.colour("endColor", c.endColor);
    r.colour("endColorVariance", c.endColorVariance);
    r.text("texture", texture);
    if (!r.ok()) return false;

    // Every negative duration means continuous, so they all become the one value -1.
    if (c.duration < 0) c.duration = -1;
    atLeast(path, "life", c.life, 0.01f);
    atLeast(path, "maxParticles", maxParticles, 1);
    if (maxParticles > static_cast<float>(ParticleConfig::kMaxParticles)) {
        logWarning("ParticleConfig: \"maxParticles\" in \"%s\" is %g; %d is used", path.c_str(),
                   static_cast<double>(maxParticles), ParticleConfig::kMaxParticles);
        maxParticles = static_cast<float>(ParticleConfig::kMaxParticles);
    }
    // The value lies between 1 and kMaxParticles by now, so it fits an int; a fraction is cut off,
    // 10.7 giving 10.
    c.maxParticles = static_cast<int>(maxParticles);
    atLeast(path, "emissionRate", c.emissionRate, 0);
    // endSize gets no such bound, since a negative one means that the particle keeps its start
    // size.
    atLeast(path, "startSize", c.startSize, 0);
    // Spreads are distances either way; a negative one means the same as its size.
    for (float* v : {&c.lifeVariance, &c.speedVariance, &c.angleVariance, &c.startSizeVariance,
                     &c.endSizeVariance, &c.positionVariance.x, &c.positionVariance.y})
        *v = std::fabs(*v);
    if (!texture.empty()) c.texturePath = AssetJson::besideFile(path, texture);
    out = c;
    return true;
}

}  // namespace

}  // namespace e2d
