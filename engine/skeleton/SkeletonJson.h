#pragma once
// Reads skeleton JSON files (docs/asset-formats.md, "Skeletons"). What the game does not use is
// passed over: constraints, meshes' vertices, draw order keys, curves other than stepped (their
// keys are joined in straight lines) and timelines of other kinds (only their times count, for the
// durations). Bad entries are skipped with a log line; a file without a usable
// bone gives null.

#include <rapidjson/document.h>

#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace e2d {

class SkeletonJson {
  public:
    // Null, with a log line, when the file is missing, not JSON, or has no usable bone, and for a
    // scale that is not a positive number. Lengths are multiplied by the scale.
    static SkeletonData* readFile(const std::string& path, float scale = 1.0f);

  private:
    static bool fill(SkeletonData& data, const rapidjson::Value& root);
    static void readHeader(SkeletonData& data, const rapidjson::Value& root);
    static bool readBones(SkeletonData& data, const rapidjson::Value& root);
    static void readSlots(SkeletonData& data, const rapidjson::Value& root);
    static void readSkins(SkeletonData& data, const rapidjson::Value& root);
    static void readSkin(SkeletonData& data, const std::string& name, const rapidjson::Value& slots);
    static void readEvents(SkeletonData& data, const rapidjson::Value& root);
    static void readAnimations(SkeletonData& data, const rapidjson::Value& root);
    static void readBoneTimelines(const SkeletonData& data, SkeletonData::Animation& anim,
                                  const rapidjson::Value& animation);
    static void readSlotTimelines(const SkeletonData& data, SkeletonData::Animation& anim,
                                  const rapidjson::Value& animation);
};

}  // namespace e2d
