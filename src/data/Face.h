#pragma once
// config/Face.json: one kind of bonus face.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class Face final {
  public:
    explicit Face(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual std::string getKey() const { return key_; }
    virtual void setKey(std::string value) { key_ = std::move(value); }
    // 1 a single face, otherwise a rain of faces
    virtual int getType() const { return type_; }
    virtual void setType(int value) { type_ = value; }
    // [0] face picture, used as a path as it stands
    virtual std::vector<std::string> getPic() const { return pic_; }
    virtual void setPic(std::vector<std::string> value) { pic_ = std::move(value); }
    // number of faces of a rain
    virtual int getDelay() const { return delay_; }
    virtual void setDelay(int value) { delay_ = value; }
    // coins a tapped face pays
    virtual int getOutPut() const { return outPut_; }
    virtual void setOutPut(int value) { outPut_ = value; }

  private:
    int id_ = 0;
    std::string key_;
    int type_ = 0;
    std::vector<std::string> pic_;
    int delay_ = 0;
    int outPut_ = 0;
};
