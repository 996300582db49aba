/*
 * Fills one sign-in reward from its JSON row; the text is picked once, during this constructor.
 */
#include "data/LoginReward.h"

#include "data/FieldReader.h"

LoginReward::LoginReward(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    type_ = FieldReader::readInt(element, "Type");
    count_ = FieldReader::readInt(element, "Count");
    icon_ = FieldReader::readString(element, "Icon");
    text_ = FieldReader::readLanguageText(element);
}
