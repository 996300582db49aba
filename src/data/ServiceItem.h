#pragma once
// config/ServiceItem.json: one service a car can receive.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class ServiceItem final {
  public:
    explicit ServiceItem(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual std::string getName() const { return name_; }
    virtual void setName(std::string value) { name_ = std::move(value); }
    virtual std::string getKey() const { return key_; }
    virtual void setKey(std::string value) { key_ = std::move(value); }
    virtual bool getIsSkin() const { return isSkin_; }
    virtual void setIsSkin(bool value) { isSkin_ = value; }
    // set by the station when the service is done; not in the table
    virtual bool getIsFinish() const { return isFinish_; }
    virtual void setIsFinish(bool value) { isFinish_ = value; }
    // [0] bill icon, used as a path as it stands
    virtual std::vector<std::string> getPic() const { return pic_; }
    virtual void setPic(std::vector<std::string> value) { pic_ = std::move(value); }
    // coins the service pays
    virtual int getOutPut() const { return outPut_; }
    virtual void setOutPut(int value) { outPut_ = value; }

  private:
    int id_ = 0;
    std::string name_;
    std::string key_;
    bool isSkin_ = false;
    bool isFinish_ = false;
    std::vector<std::string> pic_;
    int outPut_ = 0;
};
