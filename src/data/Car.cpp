/*
 * Fills a Car from one JSON element of the car table, field by field, through FieldReader. The
 * reader function chosen for each key fixes the form its value is read in: number, text, list,
 * points or pictures. The fields do not depend on each other, so their order here is free, but
 * each key must be spelled as in the table.
 */
#include "data/Car.h"

#include "data/FieldReader.h"

Car::Car(const rapidjson::Value& element) {
    id_ = FieldReader::readInt(element, "ID");
    key_ = FieldReader::readString(element, "Key");
    carType_ = FieldReader::readInt(element, "CarType");
    pics_ = FieldReader::readList(element, "Pics");
    // Both picture sets take their folder from the same "ModelPath" key and differ only in the key
    // for the names.
    modelPic_ = FieldReader::readPictures(element, "ModelName", "ModelPath");
    topPic_ = FieldReader::readPictures(element, "TopName", "ModelPath");
    // Positions are read as points and ranges as whole numbers, under separate keys, and nothing
    // here checks that two such lists fit together. The tyre, light, bumper, draw and water
    // positions have no range list.
    blotPos_ = FieldReader::readPointList(element, "BlotPos");
    blotRange_ = FieldReader::readIntList(element, "BlotRange");
    blinkPos_ = FieldReader::readPointList(element, "BlinkPos");
    blinkRange_ = FieldReader::readIntList(element, "BlinkRange");
    groovePos_ = FieldReader::readPointList(element, "GroovePos");
    grooveRange_ = FieldReader::readIntList(element, "GrooveRange");
    oilPos_ = FieldReader::readPointList(element, "OilPos");
    oilRange_ = FieldReader::readIntList(element, "OilRange");
    crackPos_ = FieldReader::readPointList(element, "CrackPos");
    crackRange_ = FieldReader::readIntList(element, "CrackRange");
    tyrePos_ = FieldReader::readPointList(element, "TyrePos");
    tyreScale_ = FieldReader::readFloatList(element, "TyreScale");
    lightPos_ = FieldReader::readPointList(element, "LightPos");
    bumperPos_ = FieldReader::readPointList(element, "BumperPos");
    drawPos_ = FieldReader::readPointList(element, "DrawPos");
    waterPos_ = FieldReader::readPointList(element, "WaterPos");
    dustRange_ = FieldReader::readIntList(element, "DustRange");
    dustPos_ = FieldReader::readPointList(element, "DustPos");
    trashPos_ = FieldReader::readPointList(element, "TrashPos");
    trashRange_ = FieldReader::readIntList(element, "TrashRange");
    besmirchPos_ = FieldReader::readPointList(element, "BesmirchPos");
    besmirchRange_ = FieldReader::readIntList(element, "BesmirchRange");
}
