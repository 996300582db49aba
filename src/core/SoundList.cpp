/*
 * Builds the sound table once from the parsed configuration and searches it by id. A root of the
 * wrong type leaves the table empty and an entry of the wrong type is skipped, so lookups still
 * work.
 */
#include "core/SoundList.h"

#include "data/ConfigDataCenter.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"

namespace {
SoundList* g_instance = nullptr;
}

SoundList* SoundList::getInstance() {
    if (!g_instance) {
        g_instance = new SoundList();
        e2d::Lifetime::atProcessEnd([] {
            delete g_instance;
            g_instance = nullptr;
        });
    }
    return g_instance;
}

SoundList::SoundList() {
    const rapidjson::Value& root = *ConfigDataCenter::getInstance()->sound();
    if (!root.IsArray()) {
        e2d::logError("SoundList: config/Sound.json is not an array; no sounds");
        return;
    }
    sounds_.reserve(root.Size());
    for (const auto& entry : root.GetArray()) {
        if (!entry.IsObject()) {
            e2d::logWarning("SoundList: a sound record is not an object; skipped");
            continue;
        }
        sounds_.emplace_back(entry);
    }
}

const Sound* SoundList::getSoundByID(int id) const {
    // The returned pointer leads into sounds_, which does not grow after the constructor, so it
    // holds until the process-end hook deletes the list.
    for (const Sound& sound : sounds_) {
        if (sound.getSoundID() == id) return &sound;
    }
    return nullptr;
}
