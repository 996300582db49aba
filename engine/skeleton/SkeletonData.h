#pragma once
// What a skeleton file holds, as far as the game needs it: the header, the bones and slots of the
// setup pose, the skins with their region attachments, the declared events and each animation's
// duration (the time of its last key) with its bone and slot key lists and the event keys inside
// it. Lengths are already multiplied by the scale the file was read with. Made by SkeletonJson;
// read-only afterwards.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

class SkeletonData : public Object {
  public:
    struct Bone {
        std::string name;
        int parent = -1;                   // index into bones(), always before this bone; -1 for a root
        float x = 0, y = 0, rotation = 0;  // rotation: degrees, counter-clockwise
        float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
        float length = 0;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::string attachment;  // shown in the setup pose; "" for none
        Color4B color;
    };
    struct Attachment {
        std::string name;             // the name slots use
        std::string region;           // the atlas region it shows
        std::string type = "region";  // only regions are drawn; meshes, boxes, paths... are kept unused
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        float width = 0, height = 0;  // 0: the region's own size
        Color4B color;
        bool isRegion() const { return type == "region"; }
    };
    struct Skin {
        std::string name;
        std::map<std::pair<int, std::string>, Attachment> attachments;  // by (slot index, name)
        const Attachment* find(int slot, const std::string& name) const;
    };
    struct EventInfo {
        std::string name;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    struct EventKey {
        float time = 0;
        EventInfo event;
    };
    // One key of a bone or colour list; `stepped` holds its value until the next key instead of
    // moving there in a straight line.
    struct Key {
        float time = 0;
        float x = 0, y = 0;  // rotate: x is the angle
        Color4B color;
        bool stepped = false;
    };
    struct BoneTimeline {
        enum Kind { Rotate, Translate, Scale, Shear };
        int bone = 0;
        Kind kind = Rotate;
        std::vector<Key> keys;  // by time, at least one
    };
    struct ColorTimeline {
        int slot = 0;
        std::vector<Key> keys;  // by time, at least one
    };
    struct AttachmentKey {
        float time = 0;
        std::string name;  // "" hides the slot
    };
    struct AttachmentTimeline {
        int slot = 0;
        std::vector<AttachmentKey> keys;  // by time, at least one
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<EventKey> events;  // by time, file order among equal times
        std::vector<BoneTimeline> bones;
        std::vector<ColorTimeline> colors;
        std::vector<AttachmentTimeline> attachments;
    };

    static SkeletonData* create();

    const std::string& path() const { return path_; }
    float scale() const { return scale_; }
    const std::string& hash() const { return hash_; }
    const std::string& version() const { return version_; }
    // The header's x, y, width and height, scaled; hasBounds() is false when the header gives no size.
    const Rect& bounds() const { return bounds_; }
    bool hasBounds() const { return hasBounds_; }

    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Slot>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }  // file order; "default" among them
    const std::vector<Animation>& animations() const { return animations_; }  // file order
    const std::map<std::string, EventInfo>& events() const { return events_; }

    // -1 / null when absent.
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* defaultSkin() const { return findSkin("default"); }
    const Animation* findAnimation(const std::string& name) const;
    const EventInfo* findEvent(const std::string& name) const;
    std::vector<std::string> animationNames() const;
    std::vector<std::string> skinNames() const;

  private:
    friend class SkeletonJson;
    SkeletonData() = default;

    std::string path_;
    float scale_ = 1;
    std::string hash_;
    std::string version_;
    Rect bounds_;
    bool hasBounds_ = false;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
    std::map<std::string, EventInfo> events_;
};

}  // namespace e2d
