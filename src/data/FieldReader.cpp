/*
 * Turns the loosely typed fields of a JSON element into the plain values that record constructors
 * store. Everything rests on one key lookup: numbers and strings are read straight from it, and
 * lists, points and colours are then cut out of the string. Bad input never raises an error here
 * but falls back to zero, false or empty text, so a misspelt key shows up only as a default value.
 */
#include "data/FieldReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/GTools.h"
#include "core/KivUtils.h"

namespace {

// Items of x_y or lo_hi: cut at each "_", no empty item at the end.
std::vector<std::string> splitUnderscore(const std::string& text) {
    return GTools::getInstance()->splitString(text, "_");
}

// Lets a short list stand for a full one, so callers can ask for a fixed index without checking
// the size.
int itemOrZero(const std::vector<int>& values, std::size_t i) {
    return i < values.size() ? values[i] : 0;
}

// atoi reads leading digits and stops, so "12px" gives 12 and "abc" gives 0.
int atoiItem(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? std::atoi(parts[i].c_str()) : 0;
}

}  // namespace

const rapidjson::Value* FieldReader::find(const rapidjson::Value& element, const char* key) {
    if (!element.IsObject()) return nullptr;
    // A linear walk, so a key written twice finds its first occurrence.
    std::size_t len = std::strlen(key);
    for (auto it = element.MemberBegin(); it != element.MemberEnd(); ++it) {
        const rapidjson::Value& name = it->name;
        // Lengths are compared first, so memcmp stays within both buffers and "Pic" does not match
        // "Pics".
        if (name.GetStringLength() == len && std::memcmp(name.GetString(), key, len) == 0) return &it->value;
    }
    return nullptr;
}

int FieldReader::readInt(const rapidjson::Value& element, const char* key) {
    const rapidjson::Value* v = find(element, key);
    // A number written as 5.0 is not an integer to RapidJSON and reads as 0.
    return (v && v->IsInt()) ? v->GetInt() : 0;
}

bool FieldReader::readFlag(const rapidjson::Value& element, const char* key) {
    // A JSON true is not an integer either, so a flag has to be written as a number such as 1.
    return readInt(element, key) > 0;
}

std::string FieldReader::readString(const rapidjson::Value& element, const char* key) {
    const rapidjson::Value* v = find(element, key);
    if (!v || !v->IsString()) return std::string();
    // The explicit length keeps bytes after an embedded zero, which a plain C string copy would
    // drop.
    return std::string(v->GetString(), v->GetStringLength());
}

std::vector<std::string> FieldReader::readList(const rapidjson::Value& element, const char* key) {
    return kiv::KivUtils::SplitString(readString(element, key), ",");
}

std::vector<int> FieldReader::readIntList(const rapidjson::Value& element, const char* key) {
    return kiv::KivUtils::SplitStringToInt(readString(element, key), ",");
}

std::vector<float> FieldReader::readFloatList(const rapidjson::Value& element, const char* key) {
    return kiv::KivUtils::SplitStringToFloat(readString(element, key), ",");
}

e2d::Vec2 FieldReader::readPoint(const rapidjson::Value& element, const char* key) {
    std::vector<int> values = readIntList(element, key);
    return {static_cast<float>(itemOrZero(values, 0)), static_cast<float>(itemOrZero(values, 1))};
}

std::vector<e2d::Vec2> FieldReader::readPointList(const rapidjson::Value& element, const char* key) {
    std::vector<e2d::Vec2> points;
    for (const std::string& item : readList(element, key)) {
        std::vector<std::string> parts = splitUnderscore(item);
        // The item "120_45" becomes (120, 45), while "8" has no second part and becomes (8, 0).
        points.emplace_back(static_cast<float>(atoiItem(parts, 0)), static_cast<float>(atoiItem(parts, 1)));
    }
    return points;
}

e2d::Color3B FieldReader::readColor(const rapidjson::Value& element, const char* key) {
    std::vector<int> values = readIntList(element, key);
    auto low8 = [&](std::size_t i) {
        // Values wrap instead of clamping: 300 becomes 44 and -1 becomes 255.
        return static_cast<std::uint8_t>(static_cast<unsigned>(itemOrZero(values, i)) & 0xffu);
    };
    return {low8(0), low8(1), low8(2)};
}

std::vector<std::string> FieldReader::readPictures(const rapidjson::Value& element, const char* key,
                                                   const char* prefixKey) {
    std::vector<std::string> paths = readList(element, key);
    if (paths.empty()) return paths;
    std::string prefix = readString(element, prefixKey);
    // The loop variable is a reference, so the names are rewritten in place: prefix "car/" and
    // name "a" give "car/a.png". A missing prefix leaves "a.png".
    for (std::string& name : paths) name = prefix + name + ".png";
    return paths;
}

std::string FieldReader::readLanguageText(const rapidjson::Value& element) {
    // There is no fallback between the two keys: a missing translation gives empty text.
    return readString(element, GTools::getInstance()->isChineseLanguage() ? "Text_CN" : "Text");
}

std::vector<int> FieldReader::readRollWindow(const rapidjson::Value& element, const char* key) {
    std::vector<int> window;
    for (const std::string& part : splitUnderscore(readString(element, key)))
        window.push_back(std::atoi(part.c_str()));
    // "1_30" gives [1, 30] and "7" gives just [7], so check the size before reading the upper
    // bound.
    return window;
}
