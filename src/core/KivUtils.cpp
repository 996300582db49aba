#include "core/KivUtils.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace kiv {

std::string KivUtils::pointToString(const e2d::Vec2& point) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "{%f,%f}", static_cast<double>(point.x), static_cast<double>(point.y));
    return buf;
}

e2d::Vec2 KivUtils::toPoint(const char* text) {
    float x = 0, y = 0;
    if (text) std::sscanf(text, "{%g,%g}", &x, &y);
    return {x, y};
}

std::vector<std::string> KivUtils::SplitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> items;
    if (text.empty() || text[0] != '{') return items;
    std::size_t close = text.find('}', 1);
    std::string content = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (content.size() > kMaxListContent) {
        e2d::log("KivUtils: list longer than %zu characters cut: %s", kMaxListContent, text.c_str());
        content.resize(kMaxListContent);
    }
    if (content.empty()) return items;
    if (separator.empty()) {
        // Nothing to cut at: the whole content is one item rather than an endless walk.
        items.push_back(content);
        return items;
    }
    // n separators give n + 1 items. The walk stops at the last separator rather than searching an
    // appended one: a longer separator could straddle the content's end and the appended copy.
    std::size_t pos = 0;
    for (;;) {
        std::size_t next = content.find(separator, pos);
        if (next == std::string::npos) {
            items.push_back(content.substr(pos));
            return items;
        }
        items.push_back(content.substr(pos, next - pos));
        pos = next + separator.size();
    }
}

std::vector<int> KivUtils::SplitStringToInt(const std::string& text, const std::string& separator) {
    std::vector<int> values;
    for (const std::string& item : SplitString(text, separator)) values.push_back(std::atoi(item.c_str()));
    return values;
}

std::vector<float> KivUtils::SplitStringToFloat(const std::string& text, const std::string& separator) {
    std::vector<float> values;
    for (const std::string& item : SplitString(text, separator)) {
        values.push_back(static_cast<float>(std::atof(item.c_str())));
    }
    return values;
}

}  // namespace kiv
