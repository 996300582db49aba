/*
 * Gives access to the parsed tables through one shared object that has no fields of its own. The
 * accessors are const, yet the documents they return are not, so a caller that edits one edits the
 * reader's document.
 */
#pragma once
// The fixed path of every configuration table and one accessor per table.

#include <rapidjson/document.h>

#include "core/Singleton.h"

class ConfigDataCenter : public kiv::Singleton<ConfigDataCenter, kiv::SingletonBase> {
  public:
    rapidjson::Document* sound() const;
    rapidjson::Document* message() const;
    rapidjson::Document* module() const;
    rapidjson::Document* car() const;
    rapidjson::Document* props() const;
    rapidjson::Document* serviceItem() const;
    rapidjson::Document* decoration() const;
    rapidjson::Document* demand() const;
    rapidjson::Document* carColor() const;
    rapidjson::Document* face() const;
    rapidjson::Document* loginreward() const;
    rapidjson::Document* eggdrop() const;
    rapidjson::Document* umengEvent() const;
};
