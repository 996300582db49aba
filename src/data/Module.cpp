#include "data/Module.h"

#include "data/FieldReader.h"

// Reads one station row, each field under its own JSON key.
Module::Module(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    key_ = FieldReader::readString(element, "Key");
    lockType_ = FieldReader::readInt(element, "LockType");
    carPos_ = FieldReader::readPoint(element, "CarPos");
    // Path goes in front of each picture name, as in "imgs/m/a.png"; a row without a Path keeps
    // the bare name, such as "solo.png".
    pic_ = FieldReader::readPictures(element, "Pic", "Path");
    containService_ = FieldReader::readIntList(element, "ContainService");
    winID_ = FieldReader::readInt(element, "WindowId");
    carPosIndex_ = FieldReader::readInt(element, "CarPosIndex");
    price_ = FieldReader::readInt(element, "Price");
    msgId_ = FieldReader::readInt(element, "MsgId");
}
