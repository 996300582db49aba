/*
 * Reads one event row; the name comes from the key "EventID".
 */
#include "data/UmengEvent.h"

#include "data/FieldReader.h"

UmengEvent::UmengEvent(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    desc_ = FieldReader::readString(element, "Desc");
    eventId_ = FieldReader::readString(element, "EventID");
}
