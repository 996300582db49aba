#pragma once
// One numbered wording of config/Message.json, in English and Chinese.

#include <rapidjson/document.h>

#include <string>

class Message {
  public:
    explicit Message(const rapidjson::Value& element);

    int getID() const { return id_; }
    const std::string& getName_EN() const { return nameEN_; }
    const std::string& getName_CN() const { return nameCN_; }
    // The text in the system language at the moment of the call; no fallback between the two.
    std::string getMessageText() const;

  private:
    int id_ = 0;
    std::string nameEN_;
    std::string nameCN_;
};
