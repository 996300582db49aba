/*
 * Fills one service from its row; isFinish_ is not read here and stays false until its setter is
 * called.
 */
#include "data/ServiceItem.h"

#include "data/FieldReader.h"

ServiceItem::ServiceItem(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    name_ = FieldReader::readString(element, "Name");
    key_ = FieldReader::readString(element, "Key");
    isSkin_ = FieldReader::readFlag(element, "IsSkin");
    pic_ = FieldReader::readList(element, "Pic");
    outPut_ = FieldReader::readInt(element, "OutPut");
}
