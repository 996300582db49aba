/*
 * Turns one tool row into a record, taking each field from its own JSON key.
 */
#include "data/Props.h"

#include "data/FieldReader.h"

Props::Props(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    key_ = FieldReader::readString(element, "Key");
    lockType_ = FieldReader::readInt(element, "LockType");
    // Keys match by exact spelling: a row that writes "PType" instead of "Ptype" gets kind 0.
    pType_ = FieldReader::readInt(element, "Ptype");
    operatePType_ = FieldReader::readInt(element, "OperateType");
    sustain_ = FieldReader::readInt(element, "Sustain");
    aniFile_ = FieldReader::readString(element, "AniFile");
    aniNames_ = FieldReader::readList(element, "AniNames");
    pic_ = FieldReader::readPictures(element, "Pic", "Path");
    price_ = FieldReader::readInt(element, "Price");
    outPut_ = FieldReader::readInt(element, "OutPut");
    msgId_ = FieldReader::readInt(element, "MsgId");
}
