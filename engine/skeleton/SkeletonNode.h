#pragma once
// A skeleton on the stage: a skeleton file and its atlas, animations played by name on numbered
// tracks (SkeletonTracks states the rules of tracks, queues, events and ends), one skin at a time.
//
// - Time: an every-frame schedule on the node, made on every entry, moves the tracks on, so a
//   paused node, one off the stage, or one in a covered scene holds its time; removal with clean-up
//   stops it until the node is added again.
// - Drawing: the region attachments of the current skin (the default skin filling in what it lacks)
//   in slot order, from the atlas page pictures (placeholders when a picture is missing), posed by
//   what the tracks play at their current times: the setup pose, then each track's keyed bones,
//   slot colours and attachments in ascending track order (a higher track wins where both key the
//   same thing). Bones and slots no entry keys keep their setup pose. The pose is worked out when
//   it is next needed after a change, so an undrawn skeleton costs only its timing. The skeleton's origin is
//   the node's origin; the content size is the size of the bounds the file's header gives (scaled), and stays
//   empty when it gives none.
// - Listeners may change the animations and may remove or destroy the node.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderContext.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonTracks.h"
#include "engine/textures/Texture.h"

namespace e2d {

class SkeletonNode : public Node {
  public:
    using EventListener = SkeletonTracks::EventListener;
    using EndListener = SkeletonTracks::EndListener;
    // The key of the every-frame schedule that moves the animations on.
    static constexpr const char* kUpdateKey = "e2d.skeleton.update";

    // Null, with a log line, when either file is missing or unusable or the scale is not positive.
    static SkeletonNode* create(const std::string& jsonPath, const std::string& atlasPath,
                                float scale = 1.0f);

    // Animations (see SkeletonTracks). False, logged, when the name is unknown or the track negative.
    bool setAnimation(int track, const std::string& name, bool loop);
    // delay 0: after the entry before it; for a looping one, at the end of the loop it is playing.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);
    void setEventListener(EventListener fn);
    // Called at each end of an entry: once for a once-only one, at every loop's end of a looping one.
    void setEndListener(EndListener fn);

    // False, logged, for a skin the file lacks; the current one stays.
    bool setSkin(const std::string& name);
    const std::string& skin() const { return skin_; }  // "" until one is set (the default skin)

    // Observation.
    std::string currentAnimation(int track) const;  // "" when the track plays nothing
    bool isLooping(int track) const;
    double trackTime(int track) const;      // since the entry started
    double animationTime(int track) const;  // inside the animation (within the loop)
    std::vector<std::string> queuedAnimations(int track) const;
    const SkeletonTracks& tracks() const { return tracks_; }
    const std::vector<SkeletonTracks::FiredEvent>& firedEvents() const { return tracks_.firedEvents(); }
    // -1 for an animation the file lacks.
    float animationDuration(const std::string& name) const;
    bool hasAnimation(const std::string& name) const;
    bool hasSkin(const std::string& name) const;
    const SkeletonData& data() const { return *data_; }
    const SkeletonAtlas& atlas() const { return *atlas_; }
    // The header's bounds in node space (scaled); empty when the header gives none.
    Rect bounds() const { return data_->bounds(); }
    // Pictures drawn in the current pose.
    std::size_t pieceCount() const { return pieces().size(); }
    // A bone's transform in node space in the current pose (identity for an unknown bone).
    Affine boneTransform(const std::string& bone) const;
    // The attachment a slot shows now; "" for none or an unknown slot.
    std::string slotAttachment(const std::string& slot) const;

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;
    void onEnter() override;

  private:
    SkeletonNode(SkeletonData* data, SkeletonAtlas* atlas);
    bool initNode();
    void resolveSkin();
    void changed() { poseDirty_ = true; }

    struct Piece {
        Texture* texture = nullptr;  // held by pages_
        Rect src;                    // in the page
        Rect dst;                    // in `local` space
        Affine local;                // skeleton space
        Color4B color;               // slot and attachment tint
    };
    // A slot's attachment as the current skin gives it, ready to draw but for its bone.
    struct Shown {
        std::string name;
        bool drawable = false;  // a region the atlas has, with a size
        std::string missing;    // the region the atlas lacks, logged when first shown
        Piece piece;            // local: relative to the slot's bone
    };
    struct BonePose {
        float x, y, rotation, scaleX, scaleY, shearX, shearY;
    };
    struct SlotPose {
        const std::string* attachment;  // "" for none; points into the data
        Color4B color;
    };

    const std::vector<Piece>& pieces() const;
    void pose() const;
    void applyEntry(const SkeletonTracks::Entry& e) const;
    const Shown* findShown(std::size_t slot, const std::string& name) const;

    Ref<SkeletonData> data_;
    Ref<SkeletonAtlas> atlas_;
    std::vector<Ref<Texture>> pages_;
    std::vector<std::vector<Shown>> shown_;         // by slot: every attachment name the slot can show
    mutable std::set<std::string> missingRegions_;  // logged once each
    std::string skin_;
    SkeletonTracks tracks_;
    // The current pose, worked out from the tracks when next needed.
    mutable bool poseDirty_ = true;
    mutable std::vector<BonePose> bonePose_;
    mutable std::vector<SlotPose> slotPose_;
    mutable std::vector<Affine> boneWorld_;
    mutable std::vector<Piece> pieces_;
    std::vector<RenderContext::GroupPicture> group_;  // what draw() hands over, reused
};

}  // namespace e2d
