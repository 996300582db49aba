#pragma once
// Parsed configuration files by path, each read and parsed once for the life of the process.

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"

class JsonReader : public kiv::Singleton<JsonReader, kiv::SingletonBase> {
  public:
    // Never null and stable for the process. A missing, empty or broken file gives a document whose
    // root is an empty array, cached like any other so the file is not tried again.
    rapidjson::Document* open(const std::string& path);

  private:
    // Paths compare byte for byte: "config/a.json" and "config/A.json" are two entries.
    std::map<std::string, std::unique_ptr<rapidjson::Document>> documents_;
};
