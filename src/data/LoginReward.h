#pragma once
// config/LoginReward.json: one day of the sign-in reward.

#include <rapidjson/document.h>

#include <string>
#include <utility>

class LoginReward final {
  public:
    explicit LoginReward(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    // 0 pays Count coins
    virtual int getType() const { return type_; }
    virtual void setType(int value) { type_ = value; }
    virtual int getCount() const { return count_; }
    virtual void setCount(int value) { count_ = value; }
    virtual std::string getIcon() const { return icon_; }
    virtual void setIcon(std::string value) { icon_ = std::move(value); }
    // "Text_CN" or "Text" by the language when the table loads
    virtual std::string getText() const { return text_; }
    virtual void setText(std::string value) { text_ = std::move(value); }

  private:
    int id_ = 0;
    int type_ = 0;
    int count_ = 0;
    std::string icon_;
    std::string text_;
};
