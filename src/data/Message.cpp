/*
 * Takes both wordings from the row at construction, so the choice between them can wait until the
 * text is asked for.
 */
#include "data/Message.h"

#include "core/GTools.h"
#include "data/FieldReader.h"

Message::Message(const rapidjson::Value& element)
    : id_(FieldReader::readInt(element, "ID")),
      nameEN_(FieldReader::readString(element, "Name_EN")),
      nameCN_(FieldReader::readString(element, "Name_CN")) {}

std::string Message::getMessageText() const {
    return GTools::getInstance()->getCurrentSysLanguage() == 1 ? nameCN_ : nameEN_;
}
