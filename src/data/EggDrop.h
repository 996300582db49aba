#pragma once
// config/EggDrop.json: one prize of the gift machine.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class EggDrop final {
  public:
    explicit EggDrop(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    // 0 coins, 1 a tool, 2 a part, 3 a random number of coins
    virtual int getType() const { return type_; }
    virtual void setType(int value) { type_ = value; }
    virtual int getItemId() const { return itemId_; }
    virtual void setItemId(int value) { itemId_ = value; }
    virtual std::vector<int> getCoin() const { return coin_; }
    virtual void setCoin(std::vector<int> value) { coin_ = std::move(value); }
    virtual std::string getIcon() const { return icon_; }
    virtual void setIcon(std::string value) { icon_ = std::move(value); }
    // roll window: [0] low, [1] high, both included
    virtual std::vector<int> getRandom() const { return random_; }
    virtual void setRandom(std::vector<int> value) { random_ = std::move(value); }

  private:
    int id_ = 0;
    int type_ = 0;
    int itemId_ = 0;
    std::vector<int> coin_;
    std::string icon_;
    std::vector<int> random_;
};
