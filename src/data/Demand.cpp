/*
 * Builds one demand from a table element, reading its two lists independently, so their lengths
 * may differ.
 */
#include "data/Demand.h"

#include "data/FieldReader.h"

Demand::Demand(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    isControled_ = FieldReader::readFlag(element, "IsControled");
    modules_ = FieldReader::readIntList(element, "Modules");
    random_ = FieldReader::readFloatList(element, "Random");
}
