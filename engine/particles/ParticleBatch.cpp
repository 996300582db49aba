/*
 * Makes batches and counts the live particles of their emitters, a number that each emitter
 * compares with the batch's capacity before it emits one more.
 */
#include "engine/particles/ParticleBatch.h"

#include "engine/particles/ParticleEmitter.h"

namespace e2d {

ParticleBatch* ParticleBatch::createWithTexture(Texture* texture, std::size_t capacity) {
    auto* b = new ParticleBatch();
    b->texture_ = texture;
    b->capacity_ = capacity;
    b->autorelease();
    return b;
}

std::size_t ParticleBatch::liveParticles() const {
    std::size_t n = 0;
    for (Node* child : children())
        if (auto* e = dynamic_cast<ParticleEmitter*>(child)) n += e->particleCount();
    return n;
}

}  // namespace e2d
