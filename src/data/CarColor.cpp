/*
 * Fills a colour record from one table element, with zeros for missing fields.
 */
#include "data/CarColor.h"

#include "data/FieldReader.h"

CarColor::CarColor(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    color_ = FieldReader::readColor(element, "Color");
}
