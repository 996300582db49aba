#pragma once
// Reads one field of a table element by the value kinds the record classes share. Every reader
// answers the missing-key value for an element that is not an object, a key that is absent, or a
// value of the wrong JSON type; an object holding a key twice counts the first.

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class FieldReader {
  public:
    // I: a JSON integer that fits 32 bits; anything else (text, fraction, too large) reads as 0.
    static int readInt(const rapidjson::Value& element, const char* key);
    // F: an integer above 0; anything else reads as false.
    static bool readFlag(const rapidjson::Value& element, const char* key);
    // S: a JSON string copied as bytes; anything else reads as "".
    static std::string readString(const rapidjson::Value& element, const char* key);
    // L: the brace list held by a string value.
    static std::vector<std::string> readList(const rapidjson::Value& element, const char* key);
    // LI and LF.
    static std::vector<int> readIntList(const rapidjson::Value& element, const char* key);
    static std::vector<float> readFloatList(const rapidjson::Value& element, const char* key);
    // P: items 0 and 1 of an integer list; a missing item is 0.
    static e2d::Vec2 readPoint(const rapidjson::Value& element, const char* key);
    // LP: every item of the list is x_y.
    static std::vector<e2d::Vec2> readPointList(const rapidjson::Value& element, const char* key);
    // RGB: the low 8 bits of items 0, 1 and 2; a missing item is 0.
    static e2d::Color3B readColor(const rapidjson::Value& element, const char* key);
    // PIC: each name of the list between the text of prefixKey and ".png".
    static std::vector<std::string> readPictures(const rapidjson::Value& element, const char* key,
                                                 const char* prefixKey);
    // T: "Text_CN" on a Chinese system at the time of the call, else "Text".
    static std::string readLanguageText(const rapidjson::Value& element);
    // U: lo_hi without braces, each part through atoi.
    static std::vector<int> readRollWindow(const rapidjson::Value& element, const char* key);

  private:
    static const rapidjson::Value* find(const rapidjson::Value& element, const char* key);
};
