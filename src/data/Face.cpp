/*
 * Builds one face record from a table element.
 */
#include "data/Face.h"

#include "data/FieldReader.h"

Face::Face(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    key_ = FieldReader::readString(element, "Key");
    type_ = FieldReader::readInt(element, "Type");
    // Read as a plain list, so no folder or ".png" is added.
    pic_ = FieldReader::readList(element, "Pic");
    delay_ = FieldReader::readInt(element, "Delay");
    outPut_ = FieldReader::readInt(element, "OutPut");
}
