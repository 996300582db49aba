#pragma once
// Reading the JSON of layout files: the file itself and the small value shapes every element and
// timeline uses. A value of the wrong shape reads as absent, so callers keep their defaults.

#include <rapidjson/document.h>

#include <string>

#include "engine/base/Geometry.h"

namespace e2d {

class LayoutJson {
  public:
    // Reads the file through the search paths and parses it; false (with a log line naming `who`
    // and the file) when it is missing, empty or not JSON.
    static bool parseFile(const std::string& path, rapidjson::Document& doc, const char* who);

    // The member, or null when absent or the object is not an object.
    static const rapidjson::Value* member(const rapidjson::Value& object, const char* key);

    static bool readNumber(const rapidjson::Value& v, float& out);
    static bool readInt(const rapidjson::Value& v, int& out);
    // [x, y]
    static bool readVec2(const rapidjson::Value& v, Vec2& out);
    // [w, h], neither negative
    static bool readSize(const rapidjson::Value& v, Size& out);
    // a number (both axes) or [sx, sy]
    static bool readScale(const rapidjson::Value& v, Vec2& out);
    // [r, g, b], each 0..255
    static bool readColor3(const rapidjson::Value& v, Color3B& out);
    // [r, g, b, a] or [r, g, b] (opaque), each 0..255
    static bool readColor4(const rapidjson::Value& v, Color4B& out);
    // 0..255
    static bool readByte(const rapidjson::Value& v, uint8_t& out);
};

}  // namespace e2d
