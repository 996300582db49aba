/*
 * Maps each accessor to one fixed file path and passes that path through a single helper to the
 * shared JsonReader. Nothing is stored here, so each accessor call asks the reader again.
 * ItemList's constructor uses the accessors to build its records, except for the sound and message
 * tables, which it does not load.
 */
#include "data/ConfigDataCenter.h"

#include <string>

#include "data/JsonReader.h"

namespace {
// The one place where a table is opened, so a change to how tables are loaded reaches all
// accessors. The result is a plain pointer passed on unchanged from the reader.
rapidjson::Document* table(const char* path) {
    return JsonReader::getInstance()->open(std::string(path));
}
}  // namespace

rapidjson::Document* ConfigDataCenter::sound() const {
    return table("config/Sound.json");
}
rapidjson::Document* ConfigDataCenter::message() const {
    return table("config/Message.json");
}
rapidjson::Document* ConfigDataCenter::module() const {
    return table("config/Module.json");
}
rapidjson::Document* ConfigDataCenter::car() const {
    return table("config/Car.json");
}
rapidjson::Document* ConfigDataCenter::props() const {
    return table("config/Props.json");
}
rapidjson::Document* ConfigDataCenter::serviceItem() const {
    return table("config/ServiceItem.json");
}
rapidjson::Document* ConfigDataCenter::decoration() const {
    return table("config/Decoration.json");
}
rapidjson::Document* ConfigDataCenter::demand() const {
    return table("config/Demand.json");
}
rapidjson::Document* ConfigDataCenter::carColor() const {
    return table("config/CarColor.json");
}
rapidjson::Document* ConfigDataCenter::face() const {
    return table("config/Face.json");
}
rapidjson::Document* ConfigDataCenter::loginreward() const {
    return table("config/LoginReward.json");
}
rapidjson::Document* ConfigDataCenter::eggdrop() const {
    return table("config/EggDrop.json");
}
rapidjson::Document* ConfigDataCenter::umengEvent() const {
    return table("config/UmengEvent.json");
}
