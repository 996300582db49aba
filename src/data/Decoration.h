#pragma once
// config/Decoration.json: one cosmetic part a station can fit.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class Decoration final {
  public:
    explicit Decoration(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual std::string getName() const { return name_; }
    virtual void setName(std::string value) { name_ = std::move(value); }
    // unlock flag and video reward key
    virtual std::string getKey() const { return key_; }
    virtual void setKey(std::string value) { key_ = std::move(value); }
    // 1 tyre, 2 light, 3 bumper, 4 body colour, 5 pattern, 6 number plate
    virtual int getType() const { return type_; }
    virtual void setType(int value) { type_ = value; }
    // 0 free, 1 rewarded video, 2 coins
    virtual int getLockType() const { return lockType_; }
    virtual void setLockType(int value) { lockType_ = value; }
    // [0] icon, [1] picture on the car
    virtual std::vector<std::string> getPic() const { return pic_; }
    virtual void setPic(std::vector<std::string> value) { pic_ = std::move(value); }
    // Car IDs the part fits
    virtual std::vector<int> getApplyModel() const { return applyModel_; }
    virtual void setApplyModel(std::vector<int> value) { applyModel_ = std::move(value); }
    // coin price
    virtual int getCoin() const { return coin_; }
    virtual void setCoin(int value) { coin_ = value; }
    virtual int getOutPut() const { return outPut_; }
    virtual void setOutPut(int value) { outPut_ = value; }
    virtual int getMsgId() const { return msgId_; }
    virtual void setMsgId(int value) { msgId_ = value; }

  private:
    int id_ = 0;
    std::string name_;
    std::string key_;
    int type_ = 0;
    int lockType_ = 0;
    std::vector<std::string> pic_;
    std::vector<int> applyModel_;
    int coin_ = 0;
    int outPut_ = 0;
    int msgId_ = 0;
};
