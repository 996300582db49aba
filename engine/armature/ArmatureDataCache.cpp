/*
 * Keeps two maps in step: armatures by name, each with the file it came from, and files with the
 * atlases they brought in. Adding and removing a file go through both, and clear() works by
 * removing file after file.
 */
#include "engine/armature/ArmatureDataCache.h"

#include "engine/armature/ArmatureJson.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/sprites/FrameCache.h"

namespace e2d {

ArmatureDataCache& ArmatureDataCache::instance() {
    static ArmatureDataCache* cache = new ArmatureDataCache();  // nodes may reach it from destructors
    // Registered again after each process end, which forgets its steps.
    if (!cache->registered_) {
        cache->registered_ = true;
        Lifetime::atProcessEnd([] {
            // The flag is still set while clearing, so a call to instance() in the meantime
            // registers no second step.
            cache->clear();
            cache->registered_ = false;
        });
    }
    return *cache;
}

bool ArmatureDataCache::addFile(const std::string& path) {
    if (isFileLoaded(path)) return true;
    ArmatureJson::File file;
    if (!ArmatureJson::readFile(path, file)) {
        logWarning("ArmatureDataCache: nothing added from \"%s\"", path.c_str());
        return false;
    }
    // This entry is made even when no atlas gets added, because isFileLoaded() goes by it.
    std::vector<std::string>& atlases = files_[path];
    for (const std::string& atlas : file.atlases) {
        if (FrameCache::instance().isFileLoaded(atlas)) continue;  // someone else's: theirs to remove
        if (FrameCache::instance().addFramesFromFile(atlas)) atlases.push_back(atlas);
    }
    // A name already present is replaced together with its file, so removing the earlier file
    // later passes over it.
    for (const Ref<ArmatureData>& data : file.armatures) armatures_[data->name()] = Entry{data, path};
    return true;
}

void ArmatureDataCache::removeFile(const std::string& name) {
    const std::string path = name;  // the caller's string may be the key erased below
    auto file = files_.find(path);
    if (file == files_.end()) return;
    for (const std::string& atlas : file->second) FrameCache::instance().removeFramesFromFile(atlas);
    files_.erase(file);
    for (auto it = armatures_.begin(); it != armatures_.end();) {
        if (it->second.file == path)
            it = armatures_.erase(it);
        else
            ++it;
    }
}

void ArmatureDataCache::clear() {
    while (!files_.empty()) removeFile(files_.begin()->first);
    armatures_.clear();
}

// The pointer is borrowed: it needs a Ref to outlast removal of its file.
ArmatureData* ArmatureDataCache::find(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.data.get();
}

std::vector<std::string> ArmatureDataCache::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : armatures_) out.push_back(name);
    return out;
}

}  // namespace e2d
