/*
 * Turns keyed movements into bone poses and draws the bones' pictures as one group. initWithName()
 * must succeed before anything else runs, since it sets data_ and fills pictures_, poses_ and
 * world_. From then on a frame number goes into pose(), which rewrites poses_ for the bones that
 * have a track, and place() derives world_ and order_ from them. draw(), boneTransform() and
 * shownPictures() just read that result. update() moves elapsed_ on and poses before it reports an
 * end, so the listener already sees the final state.
 */
#include "engine/armature/ArmatureNode.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/sprites/FrameCache.h"
#include "engine/textures/AssetJson.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Scales first, then turns, then moves. With rotation 90 and scaleX 2, the point (1, 0) lands 2
// above the bone's position.
Affine boneLocal(const ArmatureData::Pose& p) {
    double r = p.rotation * kDegrees;
    float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    Affine t;
    t.a = cs * p.scaleX;
    t.b = sn * p.scaleX;
    t.c = -sn * p.scaleY;
    t.d = cs * p.scaleY;
    t.tx = p.x;
    t.ty = p.y;
    return t;
}

// Float frame times add up a hair off whole frames; a held value must not lag a frame for it.
double snapped(double frame) {
    // 9.99996 becomes 10, so a key at 10 already applies; 9.5 stays as it is.
    double r = std::round(frame);
    return std::fabs(frame - r) < 1e-4 ? r : frame;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Needs b later than a, or the division fails; pose() checks this. Rotation takes the plain
// numeric path: halfway from 350 to 10 is 180, not 0.
ArmatureData::Pose between(const ArmatureData::Key& a, const ArmatureData::Key& b, double frame) {
    ArmatureData::Pose p = a.pose;  // picture and drawing order are held
    float t = static_cast<float>((frame - a.frame) / (b.frame - a.frame));
    p.x = lerp(a.pose.x, b.pose.x, t);
    p.y = lerp(a.pose.y, b.pose.y, t);
    p.rotation = lerp(a.pose.rotation, b.pose.rotation, t);
    p.scaleX = lerp(a.pose.scaleX, b.pose.scaleX, t);
    p.scaleY = lerp(a.pose.scaleY, b.pose.scaleY, t);
    p.opacity = lerp(a.pose.opacity, b.pose.opacity, t);
    return p;
}

// The clamp keeps the result within 0..255, so the cast cannot wrap: 128 with 128 gives 64.25,
// rounded to 64.
uint8_t mul(uint8_t a, float b) {
    return static_cast<uint8_t>(std::lround(a * std::clamp(b, 0.0f, 255.0f) / 255.0f));
}

}  // namespace

ArmatureNode* ArmatureNode::create(const std::string& name) {
    auto* node = new ArmatureNode();
    if (!node->initWithName(name)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Call it once per node: resolvePictures() appends to pictures_, and pose indices count from its
// start.
bool ArmatureNode::initWithName(const std::string& name) {
    if (!Node::init()) return false;  // not a kind's own init, which may itself call this
    ArmatureData* data = ArmatureDataCache::instance().find(name);
    if (!data) {
        logWarning("ArmatureNode: no armature \"%s\" (add its file to the armature data cache first)",
                   name.c_str());
        return false;
    }
    data_ = data;
    setName(name);
    setAnchor(Vec2(0.5f, 0.5f));
    resolvePictures();

    const auto& bones = data_->bones();
    poses_.resize(bones.size());
    world_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) poses_[i] = bones[i].setup;
    // The boxes below need world_, which this fills from the setup poses.
    place();
    bool any = false;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        int pic = poses_[i].picture;
        if (pic < 0) continue;
        Rect box = world_[i].apply(pictures_[static_cast<std::size_t>(pic)].dst);
        // The first box replaces the default rectangle instead of joining it, so the origin is not
        // drawn in by accident. Boxes (-20, -30, 40, 60) and (-20, 30, 40, 20) unite to (-20, -30,
        // 40, 80).
        bounds_ = any ? bounds_.unite(box) : box;
        any = true;
    }
    // Moves the box's lower left corner to node (0, 0): bounds starting at (-20, -30) put the
    // armature's origin at (20, 30).
    offset_.tx = -bounds_.origin.x;
    offset_.ty = -bounds_.origin.y;
    setContentSize(bounds_.size);
    return true;
}

// Pushes one entry per name, in the data's order, so a pose's picture index fits both lists.
void ArmatureNode::resolvePictures() {
    for (const std::string& name : data_->pictures()) {
        Ref<SpriteFrame> frame(FrameCache::instance().frameByName(name));
        if (!frame) {
            std::string file = AssetJson::besideFile(data_->file(), name);
            logWarning("ArmatureNode: \"%s\" finds no sprite frame \"%s\"; the picture \"%s\" instead",
                       data_->name().c_str(), name.c_str(), file.c_str());
            Texture* texture = TextureCache::instance().load(file);
            frame = SpriteFrame::create(texture, Rect(Vec2(), texture->size()));
        }
        Picture p;
        Size whole = frame->originalSize();
        const Rect& kept = frame->rect();
        // The trim offset counts down from the top; bone space counts up from the bottom.
        float bottom = whole.height - frame->trimOffset().y - kept.size.height;
        // A 36 x 16 part kept from a 40 x 20 whole at trim offset (2, 1) has 3 below it, which
        // gives (-18, -7, 36, 16).
        p.dst = Rect(-whole.width * 0.5f + frame->trimOffset().x, -whole.height * 0.5f + bottom,
                     kept.size.width, kept.size.height);
        p.frame = frame;
        pictures_.push_back(p);
    }
}

// A removal without clean-up leaves the schedule in place; the key check then prevents a second
// one, which would run time at double speed.
void ArmatureNode::onEnter() {
    Node::onEnter();
    // Made on every entry: a removal with clean-up took the last one away.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

bool ArmatureNode::playIndex(int index) {
    if (index < 0 || index >= movementCount()) {
        logWarning("ArmatureNode: \"%s\" has no movement %d (it has %d)", data_->name().c_str(), index,
                   movementCount());
        return false;
    }
    current_ = index;
    elapsed_ = 0;
    complete_ = false;
    // Start is left to update(), so the listener is not called from inside a play.
    started_ = false;
    playedIn_ = Engine::instance().frames();
    ++generation_;
    const auto& bones = data_->bones();
    // pose() touches just the bones with a track; without this reset the others would keep what
    // the previous movement left.
    for (std::size_t i = 0; i < bones.size(); ++i) poses_[i] = bones[i].setup;
    pose(0);
    return true;
}

bool ArmatureNode::play(const std::string& name) {
    int index = data_->findMovement(name);
    if (index < 0) {
        logWarning("ArmatureNode: \"%s\" has no movement \"%s\"", data_->name().c_str(), name.c_str());
        return false;
    }
    return playIndex(index);
}

std::string ArmatureNode::currentMovement() const {
    return current_ >= 0 ? data_->movements()[static_cast<std::size_t>(current_)].name : std::string();
}

double ArmatureNode::currentFrame() const {
    return elapsed_ * data_->frameRate();
}

std::string ArmatureNode::movementName(int index) const {
    return index >= 0 && index < movementCount() ? data_->movements()[static_cast<std::size_t>(index)].name
                                                 : std::string();
}

double ArmatureNode::movementSeconds(int index) const {
    if (index < 0 || index >= movementCount()) return -1;
    return data_->movements()[static_cast<std::size_t>(index)].seconds(data_->frameRate());
}

void ArmatureNode::update(float dt) {
    if (current_ < 0 || complete_) return;
    if (playedIn_ == Engine::instance().frames()) return;  // played during this frame: moves from the next
    Ref<ArmatureNode> keep(this);                          // a listener may remove the last reference
    const unsigned generation = generation_;
    // True when the Start listener played something or removed the node with clean-up. Going on
    // would then advance the wrong movement, or one that should stand still.
    auto replaced = [&] { return generation != generation_ || !isScheduled(kUpdateKey); };
    if (!started_) {
        started_ = true;
        report(MovementKind::Start);
        if (replaced()) return;
    }
    const ArmatureData::Movement& m = data_->movements()[static_cast<std::size_t>(current_)];
    const double total = m.seconds(data_->frameRate());
    // A negative step counts as 0, so time does not run backwards.
    elapsed_ += std::max(0.0f, dt);
    // Steps of 1/60 may add up to slightly under the length; the tolerance still ends a 30-frame
    // movement on step 30.
    if (elapsed_ + Action::kTimeEpsilon < total) {
        pose(currentFrame());
        return;
    }
    // A looping movement of no length would divide by zero in fmod, so it ends below like a
    // once-only one.
    if (m.loop && total > 0) {
        elapsed_ = std::fmod(elapsed_, total);
        // An end reached through the tolerance leaves fmod's result just short of total. Without
        // this the last frame would show and the next step would report another loop.
        if (elapsed_ + Action::kTimeEpsilon >= total) elapsed_ = 0;
        pose(currentFrame());
        // Last, because the listener may have changed current_ and elapsed_ by the time it
        // returns.
        report(MovementKind::LoopComplete);
        return;
    }
    elapsed_ = total;
    complete_ = true;
    // Uses the exact frame count, so the last key is met without rounding and any overshoot is
    // dropped.
    pose(m.frames);
    report(MovementKind::Complete);
}

void ArmatureNode::report(MovementKind kind) {
    if (!listener_) return;
    MovementListener fn = listener_;  // the listener may replace or clear itself
    fn(this, kind, currentMovement());
}

// Needs a current movement, and tracks with at least one key, sorted by frame.
void ArmatureNode::pose(double frame) {
    frame = snapped(frame);
    const ArmatureData::Movement& m = data_->movements()[static_cast<std::size_t>(current_)];
    for (const ArmatureData::Track& track : m.tracks) {
        const auto& keys = track.keys;
        // Finds the first key later than frame, so the one before it is in force. With keys at 0,
        // 10 and 20, frame 10 gives the key at 10; of several keys on one frame the last wins.
        auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](double f, const ArmatureData::Key& k) { return f < k.frame; });
        ArmatureData::Pose& p = poses_[static_cast<std::size_t>(track.bone)];
        if (after == keys.begin()) {
            p = keys.front().pose;  // before the first key: its values
        } else {
            const ArmatureData::Key& a = *(after - 1);
            p = after == keys.end() || !a.tween || after->frame == a.frame ? a.pose
                                                                           : between(a, *after, frame);
        }
    }
    place();
}

// Parents must come before their children in the bone list, as a child reads its parent's world_
// from this same pass.
void ArmatureNode::place() {
    const auto& bones = data_->bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Affine local = boneLocal(poses_[i]);
        world_[i] = bones[i].parent >= 0 ? world_[static_cast<std::size_t>(bones[i].parent)] * local : local;
    }
    if (order_.size() != bones.size()) {
        order_.resize(bones.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    }
    // Insertion sort: the order barely changes between frames.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        int bone = order_[i];
        std::size_t j = i;
        // Equal z falls back to the bone index, so the result does not depend on the previous
        // order: z values 1, 0, 0 draw as bones 1, 2, 0.
        auto before = [&](int x, int y) {
            int zx = poses_[static_cast<std::size_t>(x)].z, zy = poses_[static_cast<std::size_t>(y)].z;
            return zx < zy || (zx == zy && x < y);
        };
        while (j > 0 && before(bone, order_[j - 1])) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = bone;
    }
}

// Leaves out untouched when the bone is unknown.
bool ArmatureNode::boneTransform(const std::string& bone, Affine& out) const {
    int i = data_->findBone(bone);
    if (i < 0) return false;
    out = offset_ * world_[static_cast<std::size_t>(i)];
    return true;
}

std::vector<std::string> ArmatureNode::shownPictures() const {
    std::vector<std::string> out;
    for (int bone : order_) {
        const ArmatureData::Pose& p = poses_[static_cast<std::size_t>(bone)];
        // Looks at the bone's own opacity; the node's plays no part here.
        if (p.picture >= 0 && p.opacity > 0)
            out.push_back(data_->pictures()[static_cast<std::size_t>(p.picture)]);
    }
    return out;
}

void ArmatureNode::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    // Read right to left: bone to armature space, then node space, then the stage.
    const Affine toWorld = world * offset_;
    // One group, so a renderer can keep the frames of a looping movement composed.
    group_.clear();
    for (int bone : order_) {
        const ArmatureData::Pose& p = poses_[static_cast<std::size_t>(bone)];
        if (p.picture < 0) continue;
        uint8_t alpha = mul(opacity, p.opacity);
        if (alpha == 0) continue;
        const Picture& pic = pictures_[static_cast<std::size_t>(p.picture)];
        group_.push_back({pic.frame->texture(), pic.frame->rect(), pic.dst,
                          toWorld * world_[static_cast<std::size_t>(bone)], color, alpha});
    }
    ctx.drawGroup(group_.data(), group_.size());
}

}  // namespace e2d
