/*
 * Copies one table element into a decoration record; a missing number becomes 0.
 */
#include "data/Decoration.h"

#include "data/FieldReader.h"

Decoration::Decoration(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    // The name is taken from the key "Node", so renaming that key in the table empties it.
    name_ = FieldReader::readString(element, "Node");
    key_ = FieldReader::readString(element, "Key");
    type_ = FieldReader::readInt(element, "Type");
    lockType_ = FieldReader::readInt(element, "LockType");
    pic_ = FieldReader::readPictures(element, "Pics", "Path");
    applyModel_ = FieldReader::readIntList(element, "ApplyModel");
    coin_ = FieldReader::readInt(element, "Coin");
    outPut_ = FieldReader::readInt(element, "OutPut");
    msgId_ = FieldReader::readInt(element, "MsgId");
}
