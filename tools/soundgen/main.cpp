// soundgen RECIPE OUT.ogg: renders one sound's recipe into the asset pack (run by the build, one
// call a sound). docs/sound.md tells how to make, change and listen to a sound.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/soundgen/Level.h"
#include "tools/soundgen/OggFile.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECIPE OUT.ogg\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    soundgen::Parsed parsed = soundgen::parseRecipe(text.str());
    if (!parsed.errors.empty()) {
        for (const std::string& e : parsed.errors) std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());
        return 1;
    }
    std::vector<float> samples = soundgen::render(parsed.recipe);
    soundgen::finish(samples, soundgen::kRate, parsed.recipe.loop);
    std::string title = argv[1];
    if (std::size_t slash = title.find_last_of('/'); slash != std::string::npos) title.erase(0, slash + 1);
    std::string error;
    if (!soundgen::writeOgg(argv[2], samples, soundgen::kRate, title, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
