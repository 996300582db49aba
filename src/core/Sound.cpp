#include "core/Sound.h"

namespace {

int readInt(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return 0;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt()) return 0;
    return it->value.GetInt();
}

std::string readText(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

Sound::Sound(const rapidjson::Value& object)
    : SoundID_(readInt(object, "SoundID")),
      SoundKey_(readText(object, "SoundKey")),
      SoundName_(readText(object, "SoundName")),
      SceneID_(readInt(object, "SceneID")),
      IsLoop_(readInt(object, "IsLoop")),
      IsMusic_(readInt(object, "IsMusic") >= 1),
      IosFile_(readText(object, "IosFile")),
      AndroidFile_(readText(object, "AndroidFile")),
      MusicFile_(readText(object, "MusicFile")) {}

std::string Sound::soundFile() const {
    if (MusicFile_ == "null") return std::string();
    return AndroidFile_ + MusicFile_ + ".ogg";
}
