// Brace lists, points and string splitting. The first byte picks a separator of 0 to 3 bytes taken
// from the bytes after it; the rest is the text.
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

#include "core/GTools.h"
#include "core/KivUtils.h"
#include "data/FieldReader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(lists) {
    using kiv::KivUtils;
    if (size == 0) return;
    const std::size_t sepLen = std::min<std::size_t>(data[0] % 4, size - 1);
    const std::string separator = e2d::fuzz::text(data + 1, sepLen);
    const std::string text = e2d::fuzz::text(data + 1 + sepLen, size - 1 - sepLen);

    const auto items = KivUtils::SplitString(text, separator);
    KivUtils::SplitStringToInt(text, separator);
    KivUtils::SplitStringToFloat(text, separator);
    // n separators give n + 1 items: joined again they are the content between the braces.
    if (!separator.empty() && !text.empty() && text[0] == '{' && !items.empty()) {
        std::string content = text.substr(
            1, text.find('}', 1) == std::string::npos ? std::string::npos : text.find('}', 1) - 1);
        if (content.size() > KivUtils::kMaxListContent) content.resize(KivUtils::kMaxListContent);
        std::string joined;
        for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? separator : "") + items[i];
        if (joined != content) std::abort();
    }
    KivUtils::toPoint(text);
    KivUtils::pointToString(KivUtils::toPoint(text));
    GTools::getInstance()->splitString(text, separator);

    // The table fields that hold lists, over the same text.
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("k", rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), a), a);
    doc.AddMember(
        "p", rapidjson::Value(separator.data(), static_cast<rapidjson::SizeType>(separator.size()), a), a);
    FieldReader::readList(doc, "k");
    FieldReader::readIntList(doc, "k");
    FieldReader::readFloatList(doc, "k");
    FieldReader::readPoint(doc, "k");
    FieldReader::readPointList(doc, "k");
    FieldReader::readColor(doc, "k");
    FieldReader::readPictures(doc, "k", "p");
    FieldReader::readRollWindow(doc, "k");
    e2d::fuzz::endInput();
}
