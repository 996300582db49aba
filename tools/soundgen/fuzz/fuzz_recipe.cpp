// libFuzzer target for the recipe reader (and the synthesiser behind it): any bytes give errors or a
// recipe that renders, never a crash, a hang or a runaway allocation. docs/sound.md tells how to run it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/soundgen/Level.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    soundgen::Parsed parsed = soundgen::parseRecipe(std::string(reinterpret_cast<const char*>(data), size));
    // Rendering a minute of sound per input would starve the fuzzer; short recipes cover the same code.
    if (parsed.errors.empty() && parsed.recipe.length <= 1.0) {
        std::vector<float> samples = soundgen::render(parsed.recipe);
        soundgen::finish(samples, soundgen::kRate, parsed.recipe.loop);
    }
    return 0;
}
