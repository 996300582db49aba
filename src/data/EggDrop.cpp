/*
 * Builds one prize from a table element.
 */
#include "data/EggDrop.h"

#include "data/FieldReader.h"

EggDrop::EggDrop(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    type_ = FieldReader::readInt(element, "Type");
    itemId_ = FieldReader::readInt(element, "ItemId");
    coin_ = FieldReader::readIntList(element, "Coin");
    icon_ = FieldReader::readString(element, "Icon");
    // The bounds are stored in file order; nothing here sorts them or checks that there are two.
    random_ = FieldReader::readRollWindow(element, "Random");
}
