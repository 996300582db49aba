#pragma once
// The message table, loaded on the first lookup and kept for the process.

#include <memory>
#include <vector>

#include "data/Message.h"
#include "engine/base/Object.h"

class MessageList : public e2d::Object {
  public:
    static MessageList* getInstance();

    // The first message in file order with that ID, or null.
    Message* getMessageByID(int id) const;

  private:
    MessageList();

    std::vector<std::unique_ptr<Message>> messages_;
};
