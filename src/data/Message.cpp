#include "data/Message.h"

#include "data/FieldReader.h"
#include "engine/scene/App.h"

Message::Message(const rapidjson::Value& element)
    : id_(FieldReader::readInt(element, "ID")),
      nameEN_(FieldReader::readString(element, "Name_EN")),
      nameCN_(FieldReader::readString(element, "Name_CN")) {}

std::string Message::getMessageText() const {
    return e2d::App::currentLanguage() == 1 ? nameCN_ : nameEN_;
}
