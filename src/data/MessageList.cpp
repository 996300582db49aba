/*
 * Builds the message table from the parsed JSON document on first use and answers lookups by a
 * linear scan.
 */
#include "data/MessageList.h"

#include "data/ConfigDataCenter.h"
#include "engine/base/Lifetime.h"

namespace {
MessageList* g_instance = nullptr;
}  // namespace

MessageList* MessageList::getInstance() {
    if (!g_instance) {
        g_instance = new MessageList();
        // The pointer is cleared before the release, so a later getInstance() builds a new list,
        // as a restart within one process needs.
        e2d::Lifetime::atProcessEnd([] {
            MessageList* inst = g_instance;
            g_instance = nullptr;
            if (inst) inst->release();
        });
    }
    return g_instance;
}

MessageList::MessageList() {
    const rapidjson::Document* doc = ConfigDataCenter::getInstance()->message();
    if (!doc->IsArray()) return;
    for (const rapidjson::Value& element : doc->GetArray())
        messages_.push_back(std::make_unique<Message>(element));
}

Message* MessageList::getMessageByID(int id) const {
    for (const auto& m : messages_) {
        if (m->getID() == id) return m.get();
    }
    return nullptr;
}
