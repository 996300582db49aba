/*
 * Turns parsed JSON values into the numbers, points, sizes, scales and colours of a layout,
 * answering false for a value of the wrong shape. The stricter readers build on the simpler ones:
 * a size is a point with a sign check, a byte is an integer with a range check, a colour is a row
 * of bytes. The array readers fill a local and assign the result only at the end, so a half-valid
 * array leaves the caller's value alone.
 */
#include "engine/layout/LayoutJson.h"

#include <cmath>
#include <limits>

#include "engine/textures/AssetJson.h"

namespace e2d {

bool LayoutJson::parseFile(const std::string& path, rapidjson::Document& doc, const char* who) {
    // Layouts are written by tools, never by hand: no comments.
    return AssetJson::parseFile(path, doc, who, false);
}

const rapidjson::Value* LayoutJson::member(const rapidjson::Value& object, const char* key) {
    return AssetJson::member(object, key);
}

bool LayoutJson::readNumber(const rapidjson::Value& v, float& out) {
    return AssetJson::readNumber(v, out);
}

bool LayoutJson::readInt(const rapidjson::Value& v, int& out) {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    // 3.0 is a fine frame or tag; 3.5 is not.
    if (v.IsDouble()) {
        double d = v.GetDouble();
        // The range is tested before the cast because converting a double outside int's range is
        // undefined behaviour: 2147483648.0 is whole but is refused here.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    return false;
}

bool LayoutJson::readVec2(const rapidjson::Value& v, Vec2& out) {
    if (!v.IsArray() || v.Size() != 2) return false;
    Vec2 p;
    if (!readNumber(v[0], p.x) || !readNumber(v[1], p.y)) return false;
    out = p;
    return true;
}

bool LayoutJson::readSize(const rapidjson::Value& v, Size& out) {
    Vec2 p;
    if (!readVec2(v, p) || p.x < 0 || p.y < 0) return false;
    out = Size(p.x, p.y);
    return true;
}

bool LayoutJson::readScale(const rapidjson::Value& v, Vec2& out) {
    float s = 0;
    // A bare 2 becomes (2, 2); anything that is not a number must then pass as a pair.
    if (readNumber(v, s)) {
        out = Vec2(s, s);
        return true;
    }
    return readVec2(v, out);
}

bool LayoutJson::readByte(const rapidjson::Value& v, uint8_t& out) {
    int i = 0;
    if (!readInt(v, i) || i < 0 || i > 255) return false;
    out = static_cast<uint8_t>(i);
    return true;
}

bool LayoutJson::readColor3(const rapidjson::Value& v, Color3B& out) {
    if (!v.IsArray() || v.Size() != 3) return false;
    Color3B c;
    if (!readByte(v[0], c.r) || !readByte(v[1], c.g) || !readByte(v[2], c.b)) return false;
    out = c;
    return true;
}

bool LayoutJson::readColor4(const rapidjson::Value& v, Color4B& out) {
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4)) return false;
    Color4B c;
    if (!readByte(v[0], c.r) || !readByte(v[1], c.g) || !readByte(v[2], c.b)) return false;
    // With three entries c.a keeps the value Color4B starts with, so the opaque reading rests on
    // that default.
    if (v.Size() == 4 && !readByte(v[3], c.a)) return false;
    out = c;
    return true;
}

}  // namespace e2d
