#pragma once
// config/Module.json: one service station of the hall.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

class Module final {
  public:
    explicit Module(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    // name of the saved unlock flag
    virtual std::string getKey() const { return key_; }
    virtual void setKey(std::string value) { key_ = std::move(value); }
    // 0 free, otherwise locked until Key is unlocked
    virtual int getLockType() const { return lockType_; }
    virtual void setLockType(int value) { lockType_ = value; }
    // where the hall car stops
    virtual e2d::Vec2 getCarPos() const { return carPos_; }
    virtual void setCarPos(e2d::Vec2 value) { carPos_ = value; }
    // [0] station picture, [1] small icon
    virtual std::vector<std::string> getPic() const { return pic_; }
    virtual void setPic(std::vector<std::string> value) { pic_ = std::move(value); }
    // ServiceItem IDs, one per step
    virtual std::vector<int> getContainService() const { return containService_; }
    virtual void setContainService(std::vector<int> value) { containService_ = std::move(value); }
    // window of the station screen, 8 to 13
    virtual int getWinID() const { return winID_; }
    virtual void setWinID(int value) { winID_ = value; }
    virtual int getCarPosIndex() const { return carPosIndex_; }
    virtual void setCarPosIndex(int value) { carPosIndex_ = value; }
    virtual int getPrice() const { return price_; }
    virtual void setPrice(int value) { price_ = value; }
    // tip after the station is unlocked
    virtual int getMsgId() const { return msgId_; }
    virtual void setMsgId(int value) { msgId_ = value; }

  private:
    int id_ = 0;
    std::string key_;
    int lockType_ = 0;
    e2d::Vec2 carPos_;
    std::vector<std::string> pic_;
    std::vector<int> containService_;
    int winID_ = 0;
    int carPosIndex_ = 0;
    int price_ = 0;
    int msgId_ = 0;
};
