#pragma once
// Text conversions of points ("{x,y}") and of brace lists ("{a,b,c}") used by the configuration
// records and by the forms' saved widget positions.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace kiv {

class KivUtils {
  public:
    // "{%f,%f}": six digits after the point.
    static std::string pointToString(const e2d::Vec2& point);
    // Reads "{%g,%g}"; stops at the first part that does not match, keeping what was read.
    static e2d::Vec2 toPoint(const char* text);
    static e2d::Vec2 toPoint(const std::string& text) { return toPoint(text.c_str()); }

    // The items between the opening brace and the first closing brace, cut at every separator;
    // empty items stay. Text without a leading "{" and "{}" give an empty list.
    static std::vector<std::string> SplitString(const std::string& text, const std::string& separator);
    static std::vector<int> SplitStringToInt(const std::string& text, const std::string& separator);
    static std::vector<float> SplitStringToFloat(const std::string& text, const std::string& separator);

    // Most characters between the braces that a list may use; the rest is ignored.
    static constexpr std::size_t kMaxListContent = 127;
};

}  // namespace kiv
