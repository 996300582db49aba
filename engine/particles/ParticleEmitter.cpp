/*
 * Runs a particle effect on a node: each update ages and moves the live particles, drops the dead,
 * emits the frame's share of new ones and may then remove the node, while draw paints what is
 * alive. Positions are stored in scene space when the emitter space is Free and in the node's own
 * space otherwise, so code that reads or writes them has to check space_. All randomness comes
 * from one generator seeded per emitter, which lets a reset repeat the same effect.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Hash.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleBatch.h"
#include "engine/scene/RenderContext.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Particle textures are small; a missing one stands in at this size.
constexpr float kPlaceholderSide = 32;

// Emitters made since the process started, so two emitters of one file differ but a fresh run
// repeats the same effects.
uint64_t nextEmitterNumber() {
    static uint64_t count = 0;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The hook puts both statics back, so if emitters are made again after it ran, they count
        // from 0 and register anew.
        Lifetime::atProcessEnd([] {
            count = 0;
            registered = false;
        });
    }
    return count++;
}

float lerp(float a, float b, float t) {
    // In this form t = 0 gives exactly a and t = 1 exactly b for finite values.
    return a * (1.0f - t) + b * t;
}

ParticleConfig::Colour lerp(const ParticleConfig::Colour& a, const ParticleConfig::Colour& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128.
uint8_t to8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ParticleEmitter* ParticleEmitter::create(const std::string& plistPath) {
    ParticleConfig config;
    if (!ParticleConfig::load(plistPath, config)) {
        logError("ParticleEmitter: no effect from \"%s\"", plistPath.c_str());
        return nullptr;
    }
    return createWithConfig(config);
}

ParticleEmitter* ParticleEmitter::createWithConfig(const ParticleConfig& config) {
    auto* e = new ParticleEmitter();
    if (!e->initWithConfig(config)) {
        e->release();
        return nullptr;
    }
    e->autorelease();
    return e;
}

bool ParticleEmitter::initWithConfig(const ParticleConfig& config) {
    config_ = config;
    if (!config_.texturePath.empty())
        texture_ =
            TextureCache::instance().load(config_.texturePath, Size(kPlaceholderSide, kPlaceholderSide));
    setAnchor(Vec2(0.5f, 0.5f));
    // The multiplier is odd, so different emitter numbers give different products in 64 bits, and
    // two emitters of one file never share a seed here. The seed is kept for resetSystem.
    seed_ = fnv1a64(config_.file) ^ (nextEmitterNumber() * 0x9E3779B97F4A7C15ull);
    random_.reseed(seed_);
    // The reserve is capped so that a large maxParticles costs no memory up front; beyond 256 the
    // vector grows as needed.
    particles_.reserve(static_cast<std::size_t>(std::min(config_.maxParticles, 256)));
    return true;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    startSchedule();  // made on every entry: a removal with clean-up took the last one away
}

void ParticleEmitter::startSchedule() {
    schedule([this](float dt) { update(dt); }, 0, kScheduleKey);
}

void ParticleEmitter::setEmitterSpace(EmitterSpace space) {
    // Without this return, positions already in the wanted space would be converted a second time.
    if (space == space_) return;
    // Live particles keep their place on screen across the switch.
    Affine toScene = worldTransform();
    Affine toNode = toScene.inverse();
    for (Particle& p : particles_)
        p.position = (space == EmitterSpace::Free ? toScene : toNode).apply(p.position);
    space_ = space;
}

// Live particles are left to finish their lives; only emission stops. The fraction saved towards
// the next particle is dropped too.
void ParticleEmitter::stopSystem() {
    emitting_ = false;
    pending_ = 0;
}

void ParticleEmitter::resetSystem() {
    particles_.clear();
    emitting_ = true;
    elapsed_ = 0;
    pending_ = 0;
    // Going back to the stored seed makes the effect repeat the same sequence of random values.
    random_.reseed(seed_);
    startSchedule();  // after a clean-up removal the schedule is gone
}

void ParticleEmitter::setSeed(uint64_t seed) {
    seed_ = seed;
    random_.reseed(seed);
}

Vec2 ParticleEmitter::nodePosition(const Particle& p) const {
    return space_ == EmitterSpace::Free ? worldTransform().inverse().apply(p.position) : p.position;
}

bool ParticleEmitter::mayEmit() const {
    if (particles_.size() >= static_cast<std::size_t>(config_.maxParticles)) return false;
    // The batch's count includes this emitter's own particles. It is asked again before each new
    // particle, so those just sent out already count against the shared budget.
    if (auto* batch = dynamic_cast<const ParticleBatch*>(parent()))
        return batch->liveParticles() < batch->capacity();
    return true;
}

void ParticleEmitter::emitOne(const Affine& toScene) {
    // Each random draw moves the generator on, so adding, removing or reordering draws changes
    // what a given seed looks like.
    const ParticleConfig& c = config_;
    ParticleRandom& r = random_;
    Particle p;
    Vec2 local(c.positionVariance.x * r.symmetric(), c.positionVariance.y * r.symmetric());
    p.position = space_ == EmitterSpace::Free ? toScene.apply(local) : local;
    double angle = (c.angle + c.angleVariance * r.symmetric()) * kPi / 180.0;
    float speed = c.speed + c.speedVariance * r.symmetric();
    p.velocity =
        Vec2(static_cast<float>(std::cos(angle)) * speed, static_cast<float>(std::sin(angle)) * speed);
    // The floor keeps the life above zero when the variance exceeds it, because update divides the
    // age by it.
    p.life = std::max(0.001, static_cast<double>(c.life + c.lifeVariance * r.symmetric()));
    p.startSize = std::max(0.0f, c.startSize + c.startSizeVariance * r.symmetric());
    // A negative endSize copies the varied start size, so the particle doesn't change in size, and
    // takes no random draw.
    p.endSize = c.endSize < 0 ? p.startSize : std::max(0.0f, c.endSize + c.endSizeVariance * r.symmetric());
    auto vary = [&r](const ParticleConfig::Colour& base, const ParticleConfig::Colour& spread) {
        return ParticleConfig::Colour{std::clamp(base.r + spread.r * r.symmetric(), 0.0f, 1.0f),
                                      std::clamp(base.g + spread.g * r.symmetric(), 0.0f, 1.0f),
                                      std::clamp(base.b + spread.b * r.symmetric(), 0.0f, 1.0f),
                                      std::clamp(base.a + spread.a * r.symmetric(), 0.0f, 1.0f)};
    };
    p.startColor = vary(c.startColor, c.startColorVariance);
    p.endColor = vary(c.endColor, c.endColorVariance);
    p.size = p.startSize;
    p.color = p.startColor;
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    // A bad time step counts as 0; a NaN would otherwise spread into ages, positions and the
    // emission count for good.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const double step = dt;

    // Age and move what is alive.
    for (Particle& p : particles_) {
        p.age += step;
        // The same test as in the removal below, so the particles skipped here are just the ones
        // erased, and t stays below 1.
        if (p.age + Action::kTimeEpsilon >= p.life) continue;
        // Velocity changes first and the new one moves the particle: with gravity -100, velocity
        // 50 and dt 0.1, velocity becomes 40 and the move is 4.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        auto t = static_cast<float>(p.age / p.life);
        p.size = lerp(p.startSize, p.endSize, t);
        p.color = lerp(p.startColor, p.endColor, t);
    }
    // Runs before emission, so the places of the dead are free again in the same frame. The order
    // of the survivors is kept, which keeps the drawing order steady.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age + Action::kTimeEpsilon >= p.life; }),
                     particles_.end());

    // Emit this frame's share; a finite emitter only for the part of the frame inside its duration.
    if (emitting_) {
        double window = step;
        // With a duration of 1, 0.95 elapsed and a step of 0.1, only 0.05 counts; at 100 a second
        // that adds about 5 particles instead of 10.
        if (!config_.isContinuous()) window = std::min(step, std::max(0.0, config_.duration - elapsed_));
        elapsed_ += step;
        pending_ += window * config_.effectiveRate();
        const Affine toScene = space_ == EmitterSpace::Free ? worldTransform() : Affine::identity();
        // Fractions carry over between frames: 30 a second at 60 fps gives one particle every
        // other frame. The small allowance is for sums such as ten times 0.1, which in doubles end
        // just below 1.
        while (pending_ + 1e-9 >= 1.0) {
            if (!mayEmit()) {
                pending_ = std::min(pending_, 1.0);  // a full emitter does not save up a burst
                break;
            }
            emitOne(toScene);
            pending_ -= 1.0;
        }
        if (!config_.isContinuous() && elapsed_ + Action::kTimeEpsilon >= config_.duration) stopSystem();
    }

    if (removeWhenDone_ && isFinished() && parent()) {
        // The parent may hold the last reference, so this one keeps the emitter alive until the
        // removal has returned. Nothing after this block may use members.
        Ref<ParticleEmitter> keep(this);
        removeFromParent(true);
    }
}

void ParticleEmitter::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (particles_.empty()) return;
    // Drawing applies the node's transform through world, so Free positions are first taken back
    // into node space; otherwise the transform would count twice.
    const Affine toNode = space_ == EmitterSpace::Free ? worldTransform().inverse() : Affine::identity();
    const Rect src = texture_ ? Rect(Vec2(), texture_->size()) : Rect();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Vec2 c = toNode.apply(p.position);
        Rect dst(c.x - p.size * 0.5f, c.y - p.size * 0.5f, p.size, p.size);
        // Multiplies the particle's colour by the node's on the scale of 255: 128 with 128 gives
        // 64. The products are computed as ints, so they don't overflow eight bits.
        Color3B tint(static_cast<uint8_t>(to8(p.color.r) * color.r / 255),
                     static_cast<uint8_t>(to8(p.color.g) * color.g / 255),
                     static_cast<uint8_t>(to8(p.color.b) * color.b / 255));
        auto alpha = static_cast<uint8_t>(to8(p.color.a) * opacity / 255);
        if (alpha == 0) continue;
        if (texture_)
            ctx.drawTexture(*texture_, src, dst, world, tint, alpha);
        else
            ctx.fillRect(dst, world, Color4B(tint.r, tint.g, tint.b, alpha));
    }
}

}  // namespace e2d
