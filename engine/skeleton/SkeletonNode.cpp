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
Affine boneTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                     float shearY) {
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

uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

}  // namespace

SkeletonNode::SkeletonNode(SkeletonData* data, SkeletonAtlas* atlas)
    : data_(data), atlas_(atlas), tracks_(data) {}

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
    for (const SkeletonAtlas::Page& page : atlas_->pages())
        pages_.emplace_back(TextureCache::instance().load(page.path, page.size));

    const auto& bones = data_->bones();
    boneWorld_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const SkeletonData::Bone& b = bones[i];
        Affine local = boneTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY);
        boneWorld_[i] = b.parent >= 0 ? boneWorld_[static_cast<std::size_t>(b.parent)] * local : local;
    }
    if (data_->hasBounds()) setContentSize(data_->bounds().size);
    buildPieces();
    return true;
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // Made on every entry: a removal with clean-up took the last one away.
    schedule(
        [this](float dt) {
            Ref<SkeletonNode> keep(this);  // a listener may remove the last reference
            tracks_.update(dt);
        },
        0, kUpdateKey);
}

void SkeletonNode::buildPieces() {
    pieces_.clear();
    const SkeletonData::Skin* chosen = skin_.empty() ? nullptr : data_->findSkin(skin_);
    const SkeletonData::Skin* fallback = data_->defaultSkin();
    const auto& slots = data_->slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SkeletonData::Slot& slot = slots[i];
        if (slot.attachment.empty()) continue;
        int index = static_cast<int>(i);
        const SkeletonData::Attachment* a = chosen ? chosen->find(index, slot.attachment) : nullptr;
        if (!a && fallback) a = fallback->find(index, slot.attachment);
        if (!a || !a->isRegion()) continue;
        const SkeletonAtlas::Region* region = atlas_->findRegion(a->region);
        if (!region) {
            if (missingRegions_.insert(a->region).second)
                logWarning("SkeletonNode: \"%s\" has no region \"%s\" for slot \"%s\"; not drawn",
                           atlas_->path().c_str(), a->region.c_str(), slot.name.c_str());
            continue;
        }
        // The attachment's rectangle, centred on its own origin; the region's kept part inside it.
        float w = a->width > 0 ? a->width : region->original.width * data_->scale();
        float h = a->height > 0 ? a->height : region->original.height * data_->scale();
        float fx = w / region->original.width, fy = h / region->original.height;
        Rect upright(-w * 0.5f + region->offset.x * fx, -h * 0.5f + region->offset.y * fy,
                     region->size.width * fx, region->size.height * fy);
        if (!(upright.size.width > 0) || !(upright.size.height > 0)) continue;

        Piece p;
        p.texture = pages_[static_cast<std::size_t>(region->page)].get();
        p.src = region->pageRect();
        Affine attach = boneTransform(a->x, a->y, a->rotation, a->scaleX, a->scaleY, 0, 0);
        p.local = boneWorld_[static_cast<std::size_t>(slot.bone)] * attach;
        if (region->quarterTurns % 4 == 0) {
            p.dst = upright;
        } else {
            // A picture packed turned is drawn turned, then turned back upright about its centre.
            bool swapped = region->quarterTurns % 2 != 0;
            Size s = swapped ? Size(upright.size.height, upright.size.width) : upright.size;
            p.dst = Rect(-s.width * 0.5f, -s.height * 0.5f, s.width, s.height);
            p.local = p.local * quarterTurn(region->quarterTurns, Vec2(upright.midX(), upright.midY()));
        }
        const Color4B& sc = slot.color;
        const Color4B& ac = a->color;
        p.color = Color4B(mul(sc.r, ac.r), mul(sc.g, ac.g), mul(sc.b, ac.b), mul(sc.a, ac.a));
        pieces_.push_back(p);
    }
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return tracks_.setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return tracks_.addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    tracks_.clearTracks();
}

void SkeletonNode::clearTrack(int track) {
    tracks_.clearTrack(track);
}

void SkeletonNode::setEventListener(EventListener fn) {
    tracks_.setEventListener(std::move(fn));
}

void SkeletonNode::setEndListener(EndListener fn) {
    tracks_.setEndListener(std::move(fn));
}

bool SkeletonNode::setSkin(const std::string& name) {
    if (!data_->findSkin(name)) {
        logWarning("SkeletonNode: \"%s\" has no skin \"%s\"; \"%s\" stays", data_->path().c_str(),
                   name.c_str(), skin_.empty() ? "default" : skin_.c_str());
        return false;
    }
    skin_ = name;
    buildPieces();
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
    return a ? a->duration : -1.0f;
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return data_->findAnimation(name) != nullptr;
}

bool SkeletonNode::hasSkin(const std::string& name) const {
    return data_->findSkin(name) != nullptr;
}

void SkeletonNode::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    for (const Piece& p : pieces_) {
        uint8_t alpha = mul(opacity, p.color.a);
        if (alpha == 0) continue;
        Color3B tint(mul(color.r, p.color.r), mul(color.g, p.color.g), mul(color.b, p.color.b));
        ctx.drawTexture(*p.texture, p.src, p.dst, world * p.local, tint, alpha);
    }
}

}  // namespace e2d
