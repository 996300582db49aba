/*
 * Carries the number, description and name of one event, filled from JSON by the constructor and
 * changeable through the setters. The text getters return copies, which a caller may keep longer
 * than the record.
 */
#pragma once
// config/UmengEvent.json: one analytics event.

#include <rapidjson/document.h>

#include <string>
#include <utility>

class UmengEvent final {
  public:
    explicit UmengEvent(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual std::string getDesc() const { return desc_; }
    virtual void setDesc(std::string value) { desc_ = std::move(value); }
    // event name sent to the shell
    virtual std::string getEventId() const { return eventId_; }
    virtual void setEventId(std::string value) { eventId_ = std::move(value); }

  private:
    int id_ = 0;
    std::string desc_;
    std::string eventId_;
};
