#pragma once
// config/Demand.json: what an arriving car asks for.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class Demand final {
  public:
    explicit Demand(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual bool getIsControled() const { return isControled_; }
    virtual void setIsControled(bool value) { isControled_ = value; }
    // count of draws per slot, and the pool of Module IDs
    virtual std::vector<int> getModules() const { return modules_; }
    virtual void setModules(std::vector<int> value) { modules_ = std::move(value); }
    // chance of each slot as a fraction of 1
    virtual std::vector<float> getRandom() const { return random_; }
    virtual void setRandom(std::vector<float> value) { random_ = std::move(value); }

  private:
    int id_ = 0;
    bool isControled_ = false;
    std::vector<int> modules_;
    std::vector<float> random_;
};
