#pragma once
// One record of "config/Sound.json": a sound id and the file it plays.

#include <rapidjson/document.h>

#include <string>

class Sound {
  public:
    // Missing or mistyped keys read as 0 or "".
    explicit Sound(const rapidjson::Value& object);
    Sound() = default;

    int getSoundID() const { return SoundID_; }
    const std::string& getSoundKey() const { return SoundKey_; }
    const std::string& getSoundName() const { return SoundName_; }
    int getSceneID() const { return SceneID_; }
    int getIsLoop() const { return IsLoop_; }
    bool getIsMusic() const { return IsMusic_; }
    const std::string& getIosFile() const { return IosFile_; }
    const std::string& getAndroidFile() const { return AndroidFile_; }
    const std::string& getMusicFile() const { return MusicFile_; }

    // AndroidFile + MusicFile + ".ogg"; "" when MusicFile is "null".
    std::string soundFile() const;

  private:
    int SoundID_ = 0;
    std::string SoundKey_;
    std::string SoundName_;
    int SceneID_ = 0;
    int IsLoop_ = 0;
    bool IsMusic_ = false;
    std::string IosFile_;
    std::string AndroidFile_;
    std::string MusicFile_;
};
