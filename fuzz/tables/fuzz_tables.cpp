// Every configuration table read from the same bytes: each record kind meets the input.
#include "core/SoundList.h"
#include "data/ItemList.h"
#include "data/MessageList.h"
#include "engine/scene/App.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {
const char* const kTables[] = {"Car",         "CarColor",    "Decoration", "Demand", "EggDrop",
                               "Face",        "LoginReward", "Message",    "Module", "Props",
                               "ServiceItem", "Sound",       "UmengEvent"};
}

E2D_FUZZ_TARGET(tables) {
    using namespace e2d::fuzz;
    for (const char* table : kTables) writeScratch(std::string("config/") + table + ".json", data, size);
    // Texts are read by the device's language: both kinds of device, by the input's last byte.
    e2d::App::setCurrentLanguage(size > 0 && (data[size - 1] & 1) ? 1 : 0);
    ItemList* items = ItemList::getInstance();
    for (int id = -1; id <= 3; ++id) {
        items->getModuleByID(id);
        items->getCarByID(id);
        items->getPropsByType(id);
        items->getPropsByTypeAndID(id, id);
        items->getDecorationByType(id, id);
        items->getDemandByID(id);
        items->getLoginRewardByID(id);
        MessageList::getInstance()->getMessageByID(id);
        SoundList::getInstance()->getSoundByID(id);
    }
    items->getCarList();
    items->getFaceList();
    items->getEggDropList();
    items->isLoginRewardAvailable();
    e2d::App::setCurrentLanguage(0);
    endInput();
}
