#pragma once
// Reading the engine's JSON files (atlases, particle effects, skeletons, layouts): the file
// through the search paths, and numbers, pairs and rectangles that refuse what is not finite.

#include <rapidjson/document.h>

#include <string>

#include "engine/base/Geometry.h"

namespace e2d {

class AssetJson {
  public:
    // False, with a log line naming `who` and the path, when the file is missing, empty, not JSON
    // or not a JSON object. Asset files may carry comments; layouts pass false and stay strict.
    static bool parseFile(const std::string& path, rapidjson::Document& doc, const char* who,
                          bool comments = true);
    // The same for text already read; `path` only names it in the log.
    static bool parseText(const std::string& text, const std::string& path, rapidjson::Document& doc,
                          const char* who, bool comments = true);
    static const rapidjson::Value* member(const rapidjson::Value& object, const char* key);
    // A number that fits a float; false for anything else (NaN and infinities included).
    static bool readNumber(const rapidjson::Value& v, float& out);
    // Each leaves `out` as it was and gives false when the value is absent or of the wrong shape.
    static bool number(const rapidjson::Value& object, const char* key, float& out);
    static bool string(const rapidjson::Value& object, const char* key, std::string& out);
    static bool boolean(const rapidjson::Value& object, const char* key, bool& out);
    static bool pair(const rapidjson::Value& object, const char* key, float& a, float& b);  // [a, b]
    static bool rect(const rapidjson::Value& object, const char* key, Rect& out);           // [x, y, w, h]
    // A name written in a file next to another file: "b.png" beside "dir/a.plist" is "dir/b.png".
    static std::string besideFile(const std::string& file, const std::string& name);
};

}  // namespace e2d
