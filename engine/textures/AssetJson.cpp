/*
 * Turns a JSON file or text into a rapidjson document whose root is an object, then pulls typed
 * values out of it. parseFile reads the text and hands it to parseText; the typed getters look
 * keys up through member, and those that yield floats check each one with readNumber. Only the two
 * parse functions log: a getter reports an absent or ill-typed value by its result alone. Nothing
 * is kept between calls.
 */
#include "engine/textures/AssetJson.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace e2d {

bool AssetJson::readNumber(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    // Checked while still a double: 1e39 is finite there but beyond a float's largest value, about
    // 3.4e38, and casting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool AssetJson::parseFile(const std::string& path, rapidjson::Document& doc, const char* who, bool comments) {
    Files& files = Files::instance();
    if (path.empty() || !files.exists(path)) {
        logWarning("%s: no file \"%s\"", who, path.c_str());
        return false;
    }
    std::string text = files.readText(path);
    // An existing file that yields no text is an error, while a missing one is only a warning.
    if (text.empty()) {
        logError("%s: \"%s\" is empty or unreadable", who, path.c_str());
        return false;
    }
    return parseText(text, path, doc, who, comments);
}

bool AssetJson::parseText(const std::string& text, const std::string& path, rapidjson::Document& doc,
                          const char* who, bool comments) {
    // Iterative parsing: no nesting depth can run the stack out.
    if (comments)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag>(text.c_str(), text.size());
    else
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        logError("%s: \"%s\" is not valid JSON (%s at offset %zu)", who, path.c_str(),
                 rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        logError("%s: \"%s\" does not hold a JSON object", who, path.c_str());
        return false;
    }
    return true;
}

// The pointer aims into the document, so it is good only while that document is neither changed
// nor destroyed.
const rapidjson::Value* AssetJson::member(const rapidjson::Value& object, const char* key) {
    // FindMember asserts on a value that is not an object; this test makes such a value read as
    // one without the key.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool AssetJson::number(const rapidjson::Value& object, const char* key, float& out) {
    const rapidjson::Value* v = member(object, key);
    float f = 0;
    if (!v || !readNumber(*v, f)) return false;
    out = f;
    return true;
}

bool AssetJson::string(const rapidjson::Value& object, const char* key, std::string& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsString()) return false;
    // The length goes along so that a string with an escaped NUL inside is not cut there.
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool AssetJson::boolean(const rapidjson::Value& object, const char* key, bool& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsBool()) return false;
    out = v->GetBool();
    return true;
}

bool AssetJson::pair(const rapidjson::Value& object, const char* key, float& a, float& b) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsArray() || v->Size() != 2) return false;
    float x = 0, y = 0;
    // Both numbers go to locals first: with [1, "x"] the second fails, and a must not hold the 1
    // by then.
    if (!readNumber((*v)[0], x) || !readNumber((*v)[1], y)) return false;
    a = x;
    b = y;
    return true;
}

bool AssetJson::rect(const rapidjson::Value& object, const char* key, Rect& out) {
    const rapidjson::Value* v = member(object, key);
    if (!v || !v->IsArray() || v->Size() != 4) return false;
    float f[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i)
        if (!readNumber((*v)[i], f[i])) return false;
    out = Rect(f[0], f[1], f[2], f[3]);
    return true;
}

std::string AssetJson::besideFile(const std::string& file, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return name;
    // The slash itself is kept: in "ui/main/a.json" it sits at 7, so 8 characters stay and "b.png"
    // gives "ui/main/b.png". A "../" in the name is not resolved.
    return file.substr(0, slash + 1) + name;
}

}  // namespace e2d
