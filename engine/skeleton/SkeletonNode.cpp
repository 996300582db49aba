/*
 * Plays a skeleton and draws it as textured pieces. create loads the data and atlas, and initNode
 * sizes the pose arrays and resolves the skin. From entry on, a scheduled update advances the
 * tracks and marks the node changed. The pose itself is computed on demand: pieces() calls pose()
 * when it is out of date, which applies the active animations to the setup pose, chains the bones
 * and fills pieces_. draw and the bone and slot queries go through pieces(), so they see the same
 * state.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Translation, then rotation (degrees, counter-clockwise) with shears, then scale.
Affine poseTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                     float shearY) {
    // The x and y axes get separate angles, which is how shear enters. With a rotation of 30 and a
    // shearY of 10 the x axis points at 30 degrees and the y axis at 130; without shear they stay
    // 90 apart.
    double rx = (rotation + shearX) * kDegrees, ry = (rotation + 90.0 + shearY) * kDegrees;
    Affine t;
    t.a = static_cast<float>(std::cos(rx)) * scaleX;
    t.b = static_cast<float>(std::sin(rx)) * scaleX;
    t.c = static_cast<float>(std::cos(ry)) * scaleY;
    t.d = static_cast<float>(std::sin(ry)) * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// Exact quarter turns counter-clockwise about the origin, then a move.
Affine quarterTurn(int turns, Vec2 to) {
    // Tables give exact 0, 1 and -1, where cos of 90 degrees in floating point leaves a small
    // remainder. The mask wraps the count: 5 acts as 1 and -1 as 3.
    static const float cs[4] = {1, 0, -1, 0};
    static const float sn[4] = {0, 1, 0, -1};
    Affine t;
    t.a = cs[turns & 3];
    t.b = sn[turns & 3];
    t.c = -sn[turns & 3];
    t.d = cs[turns & 3];
    t.tx = to.x;
    t.ty = to.y;
    return t;
}

// Multiplies two channels as fractions of 255. Adding 127 before the division rounds to the
// nearest value, so 255 times 255 stays 255 and 128 times 128 gives 64.
uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

Color4B mul(const Color4B& a, const Color4B& b) {
    return Color4B(mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a));
}

// The difference is taken in float, so it may be negative when fading down. From 200 to 100 at
// 0.25 this gives 175.
uint8_t mix(uint8_t a, uint8_t b, float p) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * p));
}

// The key in force at time t and how far it is towards the next one (0 when held); -1 before the
// first key.
template <typename K>
int keyAt(const std::vector<K>& keys, float t, float& p) {
    // Needs keys in ascending time. With keys at 0, 1 and 3, a time of 2 gives index 1 and p 0.5;
    // past the last key the last index is returned with p 0. A p above 0 therefore proves that a
    // next key exists, which applyEntry relies on.
    p = 0;
    if (keys.empty() || t < keys.front().time) return -1;
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    if (i + 1 < keys.size()) {
        float span = keys[i + 1].time - keys[i].time;
        p = span > 0 ? (t - keys[i].time) / span : 0;
    }
    return static_cast<int>(i);
}

// A turn between two angles goes the short way round.
float shortTurn(float from, float to) {
    // From 350 to 10 the raw difference of -340 becomes 20, and from 10 to 350 it becomes -20. The
    // remainder comes first so that angles several turns apart also end up between -180 and 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

SkeletonNode::SkeletonNode(SkeletonData* data, SkeletonAtlas* atlas)
    : data_(data), atlas_(atlas), tracks_(data) {}

// Gives null when the skeleton, the atlas or the node's own set-up fails. The data is already
// autoreleased when the atlas is tried, so that early return has nothing to release.
SkeletonNode* SkeletonNode::create(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    SkeletonData* data = SkeletonJson::readFile(jsonPath, scale);
    if (!data) {
        logError("SkeletonNode: no skeleton from \"%s\"", jsonPath.c_str());
        return nullptr;
    }
    SkeletonAtlas* atlas = SkeletonAtlas::createFromFile(atlasPath);
    if (!atlas) {
        logError("SkeletonNode: no skeleton from \"%s\": its atlas \"%s\" is unusable", jsonPath.c_str(),
                 atlasPath.c_str());
        return nullptr;
    }
    auto* node = new SkeletonNode(data, atlas);
    if (!node->initNode()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkeletonNode::initNode() {
    if (!init()) return false;
    // One texture for each atlas page, in page order, because resolveSkin picks the texture with
    // the region's page number.
    for (const SkeletonAtlas::Page& page : atlas_->pages())
        pages_.emplace_back(TextureCache::instance().load(page.path, page.size));

    // pose() writes these arrays by index and never resizes them, so their sizes must match the
    // data before the first pose.
    bonePose_.resize(data_->bones().size());
    boneWorld_.resize(data_->bones().size());
    slotPose_.resize(data_->slots().size());
    pieces_.reserve(data_->slots().size());
    if (data_->hasBounds()) setContentSize(data_->bounds().size);
    resolveSkin();
    return true;
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // Made on every entry: a removal with clean-up took the last one away.
    schedule(
        [this](float dt) {
            Ref<SkeletonNode> keep(this);  // a listener may remove the last reference
            // Listeners may run inside the update, and changed() still uses this node afterwards;
            // the reference taken above has to outlive both calls.
            tracks_.update(dt);
            changed();
        },
        0, kUpdateKey);
}

// Rebuilds, for each slot, the attachments it can show, with texture, rectangles and local
// transform worked out once. What changes per frame is left to pose(). Lookup covers the chosen
// skin and then the default one, so a partial skin falls back to the default for names it lacks.
void SkeletonNode::resolveSkin() {
    shown_.assign(data_->slots().size(), {});
    const SkeletonData::Skin* skins[2] = {skin_.empty() ? nullptr : data_->findSkin(skin_),
                                          data_->defaultSkin()};
    for (const SkeletonData::Skin* skin : skins) {
        if (!skin) continue;
        for (const auto& [key, a] : skin->attachments) {
            std::vector<Shown>& list = shown_[static_cast<std::size_t>(key.first)];
            bool taken = false;  // the chosen skin comes first and wins
            for (const Shown& s : list) taken = taken || s.name == key.second;
            if (taken) continue;
            Shown s;
            s.name = key.second;
            s.piece.color = a.color;
            const SkeletonAtlas::Region* region = a.isRegion() ? atlas_->findRegion(a.region) : nullptr;
            // The missing name is only remembered here. pose() reports it when a slot really tries
            // to show the attachment, so unused ones cause no log lines.
            if (a.isRegion() && !region) s.missing = a.region;
            if (region) {
                // The attachment's rectangle, centred on its own origin; the region's kept part inside.
                float w = a.width > 0 ? a.width : region->original.width * data_->scale();
                float h = a.height > 0 ? a.height : region->original.height * data_->scale();
                // Scales from the region's original size to the attachment's size. With an
                // original width of 100 and w 200, fx is 2; a kept part at offset 10 and 80 wide
                // then starts at -100 + 20 = -80 and is 160 wide.
                float fx = w / region->original.width, fy = h / region->original.height;
                Rect upright(-w * 0.5f + region->offset.x * fx, -h * 0.5f + region->offset.y * fy,
                             region->size.width * fx, region->size.height * fy);
                // Empty rectangles, like attachments without a region, stay in the list but are
                // not drawn. Keeping them matters: a chosen skin's entry still hides the default
                // skin's entry of the same name.
                s.drawable = upright.size.width > 0 && upright.size.height > 0;
                Piece& p = s.piece;
                p.texture = pages_[static_cast<std::size_t>(region->page)].get();
                p.src = region->pageRect();
                p.local = poseTransform(a.x, a.y, a.rotation, a.scaleX, a.scaleY, 0, 0);
                if (region->quarterTurns % 4 == 0) {
                    p.dst = upright;
                } else {
                    // A picture packed turned is drawn turned, then turned back upright about its centre.
                    bool swapped = region->quarterTurns % 2 != 0;
                    // An odd number of quarter turns exchanges width and height, so a part shown
                    // 160 by 40 is drawn 40 by 160 before the turn; a half turn keeps the sides.
                    Size sz = swapped ? Size(upright.size.height, upright.size.width) : upright.size;
                    p.dst = Rect(-sz.width * 0.5f, -sz.height * 0.5f, sz.width, sz.height);
                    p.local =
                        p.local * quarterTurn(region->quarterTurns, Vec2(upright.midX(), upright.midY()));
                }
            }
            list.push_back(std::move(s));
        }
    }
    changed();
}

// The pointer refers into shown_ and holds only until resolveSkin next rebuilds the lists.
const SkeletonNode::Shown* SkeletonNode::findShown(std::size_t slot, const std::string& name) const {
    for (const Shown& s : shown_[slot])
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<SkeletonNode::Piece>& SkeletonNode::pieces() const {
    if (poseDirty_) pose();
    return pieces_;
}

// Writes one track entry over the current pose. Values are computed from the setup pose and
// assigned, not added up, so when two entries drive the same property, the one applied later wins.
// A timeline whose first key is still ahead leaves the property as it was.
void SkeletonNode::applyEntry(const SkeletonTracks::Entry& e) const {
    const SkeletonData::Animation& anim = *e.data;
    const float t = static_cast<float>(e.animationTime());
    float p = 0;
    for (const SkeletonData::BoneTimeline& line : anim.bones) {
        int i = keyAt(line.keys, t, p);
        if (i < 0) continue;
        const SkeletonData::Key& k = line.keys[static_cast<std::size_t>(i)];
        // The following key is used only when p is above 0; otherwise next is the key itself,
        // which keeps the index in range at the last key.
        const SkeletonData::Key& next = line.keys[static_cast<std::size_t>(i) + (p > 0 ? 1 : 0)];
        if (k.stepped) p = 0;
        const SkeletonData::Bone& setup = data_->bones()[static_cast<std::size_t>(line.bone)];
        BonePose& b = bonePose_[static_cast<std::size_t>(line.bone)];
        float x = k.x + (next.x - k.x) * p, y = k.y + (next.y - k.y) * p;
        switch (line.kind) {
            case SkeletonData::BoneTimeline::Rotate:
                // With a setup rotation of 30 and keys 350 and 10, halfway gives 30 + 350 + 10 =
                // 390, the same direction as 30. A plain blend of 350 and 10 would swing round
                // through 180.
                b.rotation = setup.rotation + k.x + shortTurn(k.x, next.x) * p;
                break;
            case SkeletonData::BoneTimeline::Translate:
                b.x = setup.x + x;
                b.y = setup.y + y;
                break;
            case SkeletonData::BoneTimeline::Scale:
                // Scale keys multiply the setup value: a setup of 2 with a key value of 1.5 gives
                // 3, and a key of 1 changes nothing.
                b.scaleX = setup.scaleX * x;
                b.scaleY = setup.scaleY * y;
                break;
            case SkeletonData::BoneTimeline::Shear:
                b.shearX = setup.shearX + x;
                b.shearY = setup.shearY + y;
                break;
        }
    }
    for (const SkeletonData::ColorTimeline& line : anim.colors) {
        int i = keyAt(line.keys, t, p);
        if (i < 0) continue;
        const SkeletonData::Key& k = line.keys[static_cast<std::size_t>(i)];
        const SkeletonData::Key& next = line.keys[static_cast<std::size_t>(i) + (p > 0 ? 1 : 0)];
        if (k.stepped) p = 0;
        const Color4B &a = k.color, &b = next.color;
        slotPose_[static_cast<std::size_t>(line.slot)].color =
            Color4B(mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p));
    }
    for (const SkeletonData::AttachmentTimeline& line : anim.attachments) {
        int i = keyAt(line.keys, t, p);
        // Stores a pointer to the key's name instead of copying the string; it refers into the
        // animation's data.
        if (i >= 0)
            slotPose_[static_cast<std::size_t>(line.slot)].attachment =
                &line.keys[static_cast<std::size_t>(i)].name;
    }
}

// Rebuilds the whole pose in steps that depend on each other: setup values, then animations, then
// world transforms, then pieces. It is const because it only refreshes cached members.
void SkeletonNode::pose() const {
    poseDirty_ = false;
    const auto& bones = data_->bones();
    const auto& slots = data_->slots();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const SkeletonData::Bone& b = bones[i];
        // Starting again from the setup pose each time means that a property no longer animated
        // returns to its setup value.
        bonePose_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
    }
    for (std::size_t i = 0; i < slots.size(); ++i) slotPose_[i] = {&slots[i].attachment, slots[i].color};
    tracks_.forEachEntry([this](int, const SkeletonTracks::Entry& e) {
        // Entries still waiting out a delay, or without animation data, leave the pose alone.
        if (e.data && e.delayLeft <= 0) applyEntry(e);
    });
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BonePose& b = bonePose_[i];
        Affine local = poseTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY);
        int parent = bones[i].parent;
        // The parent's transform is already final here, because the loader stores parents before
        // their children. Bones without a parent are placed directly in the node's space.
        boneWorld_[i] = parent >= 0 ? boneWorld_[static_cast<std::size_t>(parent)] * local : local;
    }
    pieces_.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotPose& slot = slotPose_[i];
        // An empty name means the slot shows nothing, which an attachment key without a name uses
        // to hide it.
        if (slot.attachment->empty()) continue;
        const Shown* s = findShown(i, *slot.attachment);
        if (!s) continue;
        if (!s->drawable) {
            // The insert succeeds only the first time, so each missing region is logged once per
            // node instead of on every pose.
            if (!s->missing.empty() && missingRegions_.insert(s->missing).second)
                logWarning("SkeletonNode: \"%s\" has no region \"%s\" for slot \"%s\"; not drawn",
                           atlas_->path().c_str(), s->missing.c_str(), slots[i].name.c_str());
            continue;
        }
        pieces_.push_back(s->piece);
        Piece& p = pieces_.back();
        // pieces_ holds copies, so placing a piece on its bone does not alter the prepared one in
        // shown_, which the next pose needs unchanged.
        p.local = boneWorld_[static_cast<std::size_t>(slots[i].bone)] * p.local;
        p.color = mul(slot.color, s->piece.color);
    }
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    changed();
    return tracks_.setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    changed();
    return tracks_.addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    tracks_.clearTracks();
    changed();
}

void SkeletonNode::clearTrack(int track) {
    tracks_.clearTrack(track);
    changed();
}

void SkeletonNode::setEventListener(EventListener fn) {
    tracks_.setEventListener(std::move(fn));
}

void SkeletonNode::setEndListener(EndListener fn) {
    tracks_.setEndListener(std::move(fn));
}

bool SkeletonNode::setSkin(const std::string& name) {
    // An unknown name is refused before anything changes, so the current skin and its resolved
    // attachments stay in use.
    if (!data_->findSkin(name)) {
        logWarning("SkeletonNode: \"%s\" has no skin \"%s\"; \"%s\" stays", data_->path().c_str(),
                   name.c_str(), skin_.empty() ? "default" : skin_.c_str());
        return false;
    }
    skin_ = name;
    resolveSkin();
    return true;
}

std::string SkeletonNode::currentAnimation(int track) const {
    const SkeletonTracks::Entry* e = tracks_.current(track);
    return e ? e->animation : std::string();
}

bool SkeletonNode::isLooping(int track) const {
    const SkeletonTracks::Entry* e = tracks_.current(track);
    return e && e->loop;
}

double SkeletonNode::trackTime(int track) const {
    const SkeletonTracks::Entry* e = tracks_.current(track);
    return e ? e->time : 0;
}

double SkeletonNode::animationTime(int track) const {
    const SkeletonTracks::Entry* e = tracks_.current(track);
    return e ? e->animationTime() : 0;
}

std::vector<std::string> SkeletonNode::queuedAnimations(int track) const {
    std::vector<std::string> out;
    for (const SkeletonTracks::Entry& e : tracks_.queue(track)) out.push_back(e.animation);
    return out;
}

float SkeletonNode::animationDuration(const std::string& name) const {
    const SkeletonData::Animation* a = data_->findAnimation(name);
    // Returns -1 for an unknown animation, which keeps it apart from a known one of duration 0.
    return a ? a->duration : -1.0f;
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return data_->findAnimation(name) != nullptr;
}

bool SkeletonNode::hasSkin(const std::string& name) const {
    return data_->findSkin(name) != nullptr;
}

// The result is in the node's own space, since draw() applies the world transform separately. An
// unknown name gives a default Affine.
Affine SkeletonNode::boneTransform(const std::string& bone) const {
    int i = data_->findBone(bone);
    if (i < 0) return Affine();
    // Called for its side effect: it brings boneWorld_ up to date if the pose has changed since it
    // was last computed.
    pieces();
    return boneWorld_[static_cast<std::size_t>(i)];
}

std::string SkeletonNode::slotAttachment(const std::string& slot) const {
    int i = data_->findSlot(slot);
    if (i < 0) return std::string();
    // Refreshes slotPose_ first, so the name reflects the running animations and not only the
    // setup pose.
    pieces();
    return *slotPose_[static_cast<std::size_t>(i)].attachment;
}

void SkeletonNode::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    // One group, so a renderer can keep the frames of a looping animation composed.
    group_.clear();
    for (const Piece& p : pieces()) {
        uint8_t alpha = mul(opacity, p.color.a);
        // Fully transparent pieces are left out after node opacity and piece alpha are combined;
        // an opacity of 128 with an alpha of 128 leaves 64 and is drawn.
        if (alpha == 0) continue;
        Color3B tint(mul(color.r, p.color.r), mul(color.g, p.color.g), mul(color.b, p.color.b));
        // Pieces are added in slot order, so later slots lie over earlier ones. Alpha travels
        // beside the tint and is not multiplied into it.
        group_.push_back({p.texture, p.src, p.dst, world * p.local, tint, alpha});
    }
    ctx.drawGroup(group_.data(), group_.size());
}

}  // namespace e2d
