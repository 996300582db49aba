#pragma once
// The armatures of the armature files in use, by armature name. Adding a file reads it, adds the
// frame atlases it names to the frame cache and registers its armatures; removing the file takes
// exactly what it added away again (an armature name that a later file took over stays with that
// file). Nodes already made keep their armature's data after its file is removed.

#include <map>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace e2d {

class ArmatureDataCache {
  public:
    static ArmatureDataCache& instance();

    // False (with a log line) when the file gives no usable armature. Adding a file already added
    // changes nothing.
    bool addFile(const std::string& path);
    void removeFile(const std::string& path);
    void clear();

    ArmatureData* find(const std::string& name) const;  // null when absent
    bool isFileLoaded(const std::string& path) const { return files_.count(path) != 0; }
    std::vector<std::string> names() const;  // in name order

  private:
    ArmatureDataCache() = default;
    bool registered_ = false;
    struct Entry {
        Ref<ArmatureData> data;
        std::string file;
    };
    std::map<std::string, Entry> armatures_;
    std::map<std::string, std::vector<std::string>> files_;  // file -> the atlases it added
};

}  // namespace e2d
