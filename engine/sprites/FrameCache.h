#pragma once
// The named sprite frames of the atlases in use. An atlas file (JSON in a ".plist" file, see
// docs/asset-formats.md) names its texture and its frames; adding the file loads the texture
// through the texture cache and registers every frame under its name. Each frame remembers the
// atlas it came from, so removing the atlas removes exactly its frames (a name that a later atlas
// took over stays with that atlas).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/sprites/SpriteFrame.h"

namespace e2d {

class FrameCache {
  public:
    static FrameCache& instance();

    // False (with a log line) when the file is missing or malformed; frames with a bad entry are
    // skipped with a log line. Adding a file already added changes nothing.
    bool addFramesFromFile(const std::string& atlasPath);
    void removeFramesFromFile(const std::string& atlasPath);
    void addFrame(SpriteFrame* frame, const std::string& name);
    void removeFrame(const std::string& name);
    void clear();

    SpriteFrame* frameByName(const std::string& name) const;  // null when absent
    bool contains(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t size() const { return frames_.size(); }
    bool isFileLoaded(const std::string& atlasPath) const { return files_.count(atlasPath) != 0; }
    std::vector<std::string> loadedFiles() const;
    // Names of the frames that came from an atlas file, in name order ("" for frames added one by one).
    std::vector<std::string> frameNames(const std::string& atlasPath) const;
    // The atlas file a frame came from ("" when added one by one or absent).
    std::string atlasOf(const std::string& name) const;

    ~FrameCache();

  private:
    FrameCache();
    bool registered_ = false;
    struct Entry {
        Ref<SpriteFrame> frame;
        std::string atlas;
    };
    std::map<std::string, Entry> frames_;
    std::set<std::string> files_;
};

}  // namespace e2d
