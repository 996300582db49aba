/*
 * Copies the fields of a sound record out of its JSON object and joins two of them into the path
 * to play.
 */
#include "core/Sound.h"

#include "data/FieldReader.h"

Sound::Sound(const rapidjson::Value& object)
    : SoundID_(FieldReader::readInt(object, "SoundID")),
      SoundKey_(FieldReader::readString(object, "SoundKey")),
      SoundName_(FieldReader::readString(object, "SoundName")),
      SceneID_(FieldReader::readInt(object, "SceneID")),
      IsLoop_(FieldReader::readInt(object, "IsLoop")),
      IsMusic_(FieldReader::readFlag(object, "IsMusic")),
      IosFile_(FieldReader::readString(object, "IosFile")),
      AndroidFile_(FieldReader::readString(object, "AndroidFile")),
      MusicFile_(FieldReader::readString(object, "MusicFile")) {}

std::string Sound::soundFile() const {
    // The text "null" marks a record without a file; without this test the path would end in
    // "null.ogg".
    if (MusicFile_ == "null") return std::string();
    return AndroidFile_ + MusicFile_ + ".ogg";
}
