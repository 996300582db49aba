#pragma once
// An armature on the stage: bones showing sprite frames, posed by the movement it plays.
//
// - Made by armature name from ArmatureDataCache (add the file first). A bone's picture is a frame
//   of the frame cache; a name the cache lacks is loaded as a picture file beside the armature file
//   (the texture cache's placeholder when that is missing too), logged once.
// - Size: the content size is the box around the bones' pictures in the setup pose; the node is
//   anchored at its centre and draws that box over its content rectangle.
// - Time: an every-frame schedule of the node, made on every entry, moves the movement on; a paused
//   node, one off the stage or in a covered scene holds its time, and removal with clean-up stops it
//   until the node is added again.
// - Playing: playIndex()/play() show the movement's first frame at once; it moves on from the next
//   frame. A movement of n frames at frame rate r lasts n / r seconds and ends in the frame that
//   reaches that time: a once-only movement holds its last frame, a looping one starts again with
//   what the frame ran past its end.
// - The movement listener hears, with the movement's name: Start in the first frame it moves on,
//   Complete when a once-only movement ends, LoopComplete at the end of each loop (at most one a
//   frame). It may play another movement, clear itself, or remove or destroy the node.

#include <functional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderContext.h"
#include "engine/sprites/SpriteFrame.h"

namespace e2d {

enum class MovementKind { Start, Complete, LoopComplete };

class ArmatureNode : public Node {
  public:
    using MovementListener = std::function<void(ArmatureNode*, MovementKind, const std::string& movement)>;
    static constexpr const char* kUpdateKey = "e2d.armature.update";

    // Null, with a log line, when the cache holds no armature of that name.
    static ArmatureNode* create(const std::string& name);

    // False, logged, for an index or name the armature lacks; what plays stays.
    bool playIndex(int index);
    bool play(const std::string& name);
    // Null clears it.
    void setMovementListener(MovementListener fn) { listener_ = std::move(fn); }
    bool hasMovementListener() const { return static_cast<bool>(listener_); }

    // Observation.
    int currentIndex() const { return current_; }  // -1 before the first play
    std::string currentMovement() const;
    bool isComplete() const { return complete_; }
    double movementTime() const { return elapsed_; }  // seconds into the movement (the loop)
    double currentFrame() const;                      // the frame shown, fractional
    int movementCount() const { return static_cast<int>(data_->movements().size()); }
    std::string movementName(int index) const;
    double movementSeconds(int index) const;  // -1 for an index the armature lacks
    const ArmatureData& data() const { return *data_; }
    // The bones' pictures in the setup pose, in armature space.
    Rect pictureBounds() const { return bounds_; }
    // Where a bone stands now, in node space; false for a name the armature lacks.
    bool boneTransform(const std::string& bone, Affine& out) const;
    // The sprite frame names drawn now, in drawing order.
    std::vector<std::string> shownPictures() const;

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;
    void onEnter() override;

  protected:
    ArmatureNode() = default;
    // For kinds made of an armature: false when the cache lacks the name.
    bool initWithName(const std::string& name);
    // One frame of the movement; the schedule calls it.
    void update(float dt);

  private:
    struct Picture {
        Ref<SpriteFrame> frame;
        Rect dst;  // centred on the bone
    };
    void resolvePictures();
    void pose(double frame);
    void place();
    void report(MovementKind kind);

    Ref<ArmatureData> data_;
    std::vector<Picture> pictures_;
    std::vector<ArmatureData::Pose> poses_;
    std::vector<Affine> world_;                       // bone -> armature space
    std::vector<int> order_;                          // bones in drawing order
    std::vector<RenderContext::GroupPicture> group_;  // what draw() hands over, reused
    Rect bounds_;
    Affine offset_;  // armature space -> node space
    MovementListener listener_;

    int current_ = -1;
    double elapsed_ = 0;
    bool complete_ = false;
    bool started_ = false;        // Start reported
    unsigned long playedIn_ = 0;  // the engine frame of the last play
    unsigned generation_ = 0;     // counts plays, so a listener's play is not overwritten
};

}  // namespace e2d
