#include "data/JsonReader.h"

#include "engine/storage/Files.h"

rapidjson::Document* JsonReader::open(const std::string& path) {
    auto found = documents_.find(path);
    if (found != documents_.end()) return found->second.get();

    std::string text = e2d::Files::instance().readText(path);
    auto doc = std::make_unique<rapidjson::Document>();
    // Iterative parsing: no nesting depth in a damaged file can run the stack out.
    doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc->HasParseError()) {
        // Start over rather than keep a half-built tree.
        doc = std::make_unique<rapidjson::Document>();
        doc->SetArray();
    }
    rapidjson::Document* result = doc.get();
    documents_.emplace(path, std::move(doc));
    return result;
}
