/*
 * Creates armature data and looks up its bones, movements and pictures by name with linear
 * searches.
 */
#include "engine/armature/ArmatureData.h"

namespace e2d {

// The new object is autoreleased, so a caller that wants to keep it must take a reference.
ArmatureData* ArmatureData::create(const std::string& name, const std::string& file) {
    auto* d = new ArmatureData();
    d->name_ = name;
    d->file_ = file;
    d->autorelease();
    return d;
}

int ArmatureData::findBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int ArmatureData::findMovement(const std::string& name) const {
    for (std::size_t i = 0; i < movements_.size(); ++i)
        if (movements_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Names are only ever appended, so an index already stored in a pose stays valid.
int ArmatureData::pictureIndex(const std::string& frameName) {
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i] == frameName) return static_cast<int>(i);
    pictures_.push_back(frameName);
    return static_cast<int>(pictures_.size() - 1);
}

}  // namespace e2d
