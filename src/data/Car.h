/*
 * Keeps one car record as plain values: the constructor takes a JSON element, and paired getters
 * and setters read and replace the values afterwards. Getters hand out copies, so editing a
 * returned list leaves the record alone until the matching setter stores it back. Setters replace
 * the whole value and check neither length nor range. ItemList hands out pointers to shared
 * records, so a setter call is seen by everyone who holds the same Car.
 */
#pragma once
// config/Car.json: one car model with the places of everything drawn on it.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

class Car final {
  public:
    // No field points into JSON data, so the element need not outlive the constructed Car. The
    // explicit keyword stops a JSON value from silently turning into a Car in a function call.
    explicit Car(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    // ItemList::getCarByID compares getID() afresh on each lookup, so a new value here changes at
    // once which ID finds this record.
    virtual void setID(int value) { id_ = value; }
    virtual std::string getKey() const { return key_; }
    // The argument is taken by value and moved in: a temporary string costs no copy, a named one
    // costs exactly one.
    virtual void setKey(std::string value) { key_ = std::move(value); }
    virtual int getCarType() const { return carType_; }
    virtual void setCarType(int value) { carType_ = value; }
    // hall pictures: [0] body, [1] layer above
    virtual std::vector<std::string> getPics() const { return pics_; }
    // Any length is accepted, an empty list included, so code that indexes [0] or [1] has to check
    // the size first.
    virtual void setPics(std::vector<std::string> value) { pics_ = std::move(value); }
    // station layers: [0] body, [1] to [3] further layers
    virtual std::vector<std::string> getModelPic() const { return modelPic_; }
    virtual void setModelPic(std::vector<std::string> value) { modelPic_ = std::move(value); }
    // top layers
    virtual std::vector<std::string> getTopPic() const { return topPic_; }
    virtual void setTopPic(std::vector<std::string> value) { topPic_ = std::move(value); }
    // Each call builds a new vector. Take begin() and end() from one stored copy, since iterators
    // from two calls belong to different vectors, and a reference to an element of the unnamed
    // result dangles after the statement.
    virtual std::vector<e2d::Vec2> getBlotPos() const { return blotPos_; }
    virtual void setBlotPos(std::vector<e2d::Vec2> value) { blotPos_ = std::move(value); }
    // Positions and ranges are stored and set separately, and nothing here ties their lengths
    // together. A loop that uses one index for both lists must stay within the shorter one.
    virtual std::vector<int> getBlotRange() const { return blotRange_; }
    virtual void setBlotRange(std::vector<int> value) { blotRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getBlinkPos() const { return blinkPos_; }
    virtual void setBlinkPos(std::vector<e2d::Vec2> value) { blinkPos_ = std::move(value); }
    virtual std::vector<int> getBlinkRange() const { return blinkRange_; }
    virtual void setBlinkRange(std::vector<int> value) { blinkRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getGroovePos() const { return groovePos_; }
    virtual void setGroovePos(std::vector<e2d::Vec2> value) { groovePos_ = std::move(value); }
    virtual std::vector<int> getGrooveRange() const { return grooveRange_; }
    virtual void setGrooveRange(std::vector<int> value) { grooveRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getOilPos() const { return oilPos_; }
    virtual void setOilPos(std::vector<e2d::Vec2> value) { oilPos_ = std::move(value); }
    virtual std::vector<int> getOilRange() const { return oilRange_; }
    virtual void setOilRange(std::vector<int> value) { oilRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getCrackPos() const { return crackPos_; }
    virtual void setCrackPos(std::vector<e2d::Vec2> value) { crackPos_ = std::move(value); }
    virtual std::vector<int> getCrackRange() const { return crackRange_; }
    virtual void setCrackRange(std::vector<int> value) { crackRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getTyrePos() const { return tyrePos_; }
    virtual void setTyrePos(std::vector<e2d::Vec2> value) { tyrePos_ = std::move(value); }
    // Held as float, unlike the int range lists, so that a fraction such as 0.85 survives instead
    // of being cut to 0.
    virtual std::vector<float> getTyreScale() const { return tyreScale_; }
    virtual void setTyreScale(std::vector<float> value) { tyreScale_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getLightPos() const { return lightPos_; }
    virtual void setLightPos(std::vector<e2d::Vec2> value) { lightPos_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getBumperPos() const { return bumperPos_; }
    virtual void setBumperPos(std::vector<e2d::Vec2> value) { bumperPos_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getDrawPos() const { return drawPos_; }
    virtual void setDrawPos(std::vector<e2d::Vec2> value) { drawPos_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getWaterPos() const { return waterPos_; }
    virtual void setWaterPos(std::vector<e2d::Vec2> value) { waterPos_ = std::move(value); }
    // The range accessors stand before the position ones from here on. Swapping the two by mistake
    // does not compile, because a vector of int does not convert to a vector of Vec2.
    virtual std::vector<int> getDustRange() const { return dustRange_; }
    virtual void setDustRange(std::vector<int> value) { dustRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getDustPos() const { return dustPos_; }
    virtual void setDustPos(std::vector<e2d::Vec2> value) { dustPos_ = std::move(value); }
    virtual std::vector<int> getTrashRange() const { return trashRange_; }
    virtual void setTrashRange(std::vector<int> value) { trashRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getTrashPos() const { return trashPos_; }
    virtual void setTrashPos(std::vector<e2d::Vec2> value) { trashPos_ = std::move(value); }
    virtual std::vector<int> getBesmirchRange() const { return besmirchRange_; }
    virtual void setBesmirchRange(std::vector<int> value) { besmirchRange_ = std::move(value); }
    virtual std::vector<e2d::Vec2> getBesmirchPos() const { return besmirchPos_; }
    virtual void setBesmirchPos(std::vector<e2d::Vec2> value) { besmirchPos_ = std::move(value); }

  private:
    // The initialiser gives the number a defined value even where a constructor assigns nothing;
    // without it a plain int would be indeterminate. Strings and vectors start empty by
    // themselves.
    int id_ = 0;
    std::string key_;
    int carType_ = 0;
    std::vector<std::string> pics_;
    std::vector<std::string> modelPic_;
    std::vector<std::string> topPic_;
    // The lists are owned by value, so copying a Car duplicates each of them; pass a pointer or
    // reference where only reading is needed.
    std::vector<e2d::Vec2> blotPos_;
    std::vector<int> blotRange_;
    std::vector<e2d::Vec2> blinkPos_;
    std::vector<int> blinkRange_;
    std::vector<e2d::Vec2> groovePos_;
    std::vector<int> grooveRange_;
    std::vector<e2d::Vec2> oilPos_;
    std::vector<int> oilRange_;
    std::vector<e2d::Vec2> crackPos_;
    std::vector<int> crackRange_;
    std::vector<e2d::Vec2> tyrePos_;
    std::vector<float> tyreScale_;
    std::vector<e2d::Vec2> lightPos_;
    std::vector<e2d::Vec2> bumperPos_;
    std::vector<e2d::Vec2> drawPos_;
    std::vector<e2d::Vec2> waterPos_;
    std::vector<int> dustRange_;
    std::vector<e2d::Vec2> dustPos_;
    std::vector<int> trashRange_;
    std::vector<e2d::Vec2> trashPos_;
    std::vector<int> besmirchRange_;
    std::vector<e2d::Vec2> besmirchPos_;
};
