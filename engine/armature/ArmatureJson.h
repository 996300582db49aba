#pragma once
// Reads an armature file (JSON, see docs/asset-formats.md): the frame atlases it names and its
// armatures. Bad parts are skipped with a log line and the rest is kept; a movement that cannot be
// read keeps its place (empty, 0 frames), so the indices after it stay what the file says.

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace e2d {

class ArmatureJson {
  public:
    struct File {
        std::vector<std::string> atlases;  // paths, beside the armature file
        std::vector<Ref<ArmatureData>> armatures;
    };
    // False, with a log line, for a missing file, one that is not a JSON object, or one without a
    // usable armature.
    static bool readFile(const std::string& path, File& out);
    static bool readText(const std::string& text, const std::string& path, File& out);
};

}  // namespace e2d
