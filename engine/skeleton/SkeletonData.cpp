/*
 * Looks up the parts of a loaded skeleton by name and lists the names of its animations and skins.
 * The private fields are filled by SkeletonJson, a friend class; the methods here only read them,
 * apart from create(), which returns an empty autoreleased object. Returned pointers point into
 * this object's own containers, so they must not outlive it.
 */
#include "engine/skeleton/SkeletonData.h"

namespace e2d {

// Slot and name form the key together, so the same attachment name can mean different pictures in
// different slots.
const SkeletonData::Attachment* SkeletonData::Skin::find(int slot, const std::string& name) const {
    auto it = attachments.find(std::make_pair(slot, name));
    return it == attachments.end() ? nullptr : &it->second;
}

SkeletonData* SkeletonData::create() {
    auto* d = new SkeletonData();
    d->autorelease();
    return d;
}

// A search from the front, so the first of two equal names wins. The index is also what
// Bone::parent and Slot::bone hold.
int SkeletonData::findBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonData::Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

const SkeletonData::EventInfo* SkeletonData::findEvent(const std::string& name) const {
    auto it = events_.find(name);
    return it == events_.end() ? nullptr : &it->second;
}

std::vector<std::string> SkeletonData::animationNames() const {
    std::vector<std::string> out;
    out.reserve(animations_.size());
    for (const Animation& a : animations_) out.push_back(a.name);
    return out;
}

std::vector<std::string> SkeletonData::skinNames() const {
    std::vector<std::string> out;
    out.reserve(skins_.size());
    for (const Skin& s : skins_) out.push_back(s.name);
    return out;
}

}  // namespace e2d
