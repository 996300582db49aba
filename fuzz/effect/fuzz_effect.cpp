// A particle effect: read, then its emitter run for two seconds of frames.
#include "engine/base/Object.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(effect) {
    using namespace e2d;
    fuzz::writeScratch("particle/Fuzz.plist", data, size);
    ParticleConfig config;
    ParticleConfig::parse(fuzz::text(data, size), "particle/Fuzz.plist", config);
    {
        Ref<ParticleEmitter> emitter(ParticleEmitter::create("particle/Fuzz.plist"));
        if (emitter)
            for (int frame = 0; frame < 120; ++frame) emitter->update(1.0f / 60);
    }
    fuzz::endInput();
}
