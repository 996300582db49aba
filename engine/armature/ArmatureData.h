#pragma once
// One armature of an armature file: bones with an optional picture each, in a setup pose, and
// movements played by index or name. A movement lasts a number of frames at the armature's frame
// rate; each bone it moves has key frames (position, rotation, scale, opacity interpolated; picture
// and drawing order held). Bones a movement does not move stay in the setup pose.
// Read by ArmatureJson, kept by ArmatureDataCache, shared by every node made from it.

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace e2d {

class ArmatureData : public Object {
  public:
    // Where a bone stands and what it shows, relative to its parent bone.
    struct Pose {
        float x = 0, y = 0;
        float rotation = 0;  // degrees, counter-clockwise
        float scaleX = 1, scaleY = 1;
        float opacity = 255;  // 0..255, its own picture only
        int z = 0;            // drawing order among the bones, ties in bone order
        int picture = -1;     // index into pictures(); -1 shows nothing
    };
    struct Bone {
        std::string name;
        int parent = -1;  // listed before it; -1 for a root
        Pose setup;
    };
    struct Key {
        int frame = 0;
        bool tween = true;  // interpolates towards the next key; false holds until it
        Pose pose;
    };
    struct Track {
        int bone = 0;
        std::vector<Key> keys;  // by frame, at least one
    };
    struct Movement {
        std::string name;
        int frames = 0;
        bool loop = false;
        std::vector<Track> tracks;
        double seconds(float frameRate) const { return frames / static_cast<double>(frameRate); }
    };

    static ArmatureData* create(const std::string& name, const std::string& file);

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    float frameRate() const { return frameRate_; }
    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Movement>& movements() const { return movements_; }
    // Sprite-frame names the bones show, each once.
    const std::vector<std::string>& pictures() const { return pictures_; }

    int findBone(const std::string& name) const;      // -1 when absent
    int findMovement(const std::string& name) const;  // the first of that name; -1 when absent

    // Building (the reader).
    void setFrameRate(float fps) { frameRate_ = fps; }
    void addBone(Bone bone) { bones_.push_back(std::move(bone)); }
    void addMovement(Movement m) { movements_.push_back(std::move(m)); }
    int pictureIndex(const std::string& frameName);  // adds it when new

  private:
    ArmatureData() = default;
    std::string name_;
    std::string file_;
    float frameRate_ = 60;
    std::vector<Bone> bones_;
    std::vector<Movement> movements_;
    std::vector<std::string> pictures_;
};

}  // namespace e2d
