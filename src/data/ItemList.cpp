/*
 * Builds all record tables in one go when the instance is first requested, then answers lookups
 * from memory. Each table is a vector of owned records, and callers receive plain pointers that
 * stay valid only as long as the ItemList lives. The small templates at the top do the loading and
 * searching, so most lookup methods are a single call. Sign-in state is kept apart from the
 * records: it is read from and written to the Store on each call.
 */
#include "data/ItemList.h"

#include "core/GTools.h"
#include "data/ConfigDataCenter.h"
#include "engine/base/Lifetime.h"
#include "engine/storage/Store.h"

namespace {

// Null before the first getInstance() and again once the process-end handler has run.
ItemList* g_instance = nullptr;

// These strings name the saved values. Changing one makes existing saves unreachable under the new
// name, so reads would return their defaults.
const char* const kLoginDay = "Enum_SaveID_LoginDay";
const char* const kLoginDateTime = "Enum_SaveID_LoginDateTime";
const char* const kLoginMonth = "Enum_SaveID_LoginMonth";
const char* const kLoginDate = "Enum_SaveID_LoginDate";
const char* const kLoginEgg = "Enum_SaveID_LoginEgg";

// One record per element of an array root; any other root is a table without records.
template <class Record>
void load(const rapidjson::Document* doc, std::vector<std::unique_ptr<Record>>& out) {
    // The document is dereferenced at once, so it must not be null.
    if (!doc->IsArray()) return;
    out.reserve(doc->Size());
    // Each record gets its own heap allocation, so its address stays the same even if the vector
    // moves its elements.
    for (const rapidjson::Value& element : doc->GetArray()) out.push_back(std::make_unique<Record>(element));
}

template <class Record>
Record* firstWithID(const std::vector<std::unique_ptr<Record>>& table, int id) {
    // A repeated ID hides the later record from this lookup, though the list getters still return
    // it.
    for (const auto& r : table) {
        if (r->getID() == id) return r.get();
    }
    return nullptr;
}

template <class Record>
Record* firstWithKey(const std::vector<std::unique_ptr<Record>>& table, const std::string& key) {
    // An empty key is compared like any other, so it matches the first record whose key is empty.
    for (const auto& r : table) {
        if (r->getKey() == key) return r.get();
    }
    return nullptr;
}

// The returned vector belongs to the caller and may be sorted or trimmed freely, but the records
// behind it are shared and must not be deleted.
template <class Record>
std::vector<Record*> pointers(const std::vector<std::unique_ptr<Record>>& table) {
    std::vector<Record*> list;
    list.reserve(table.size());
    for (const auto& r : table) list.push_back(r.get());
    return list;
}

}  // namespace

ItemList* ItemList::getInstance() {
    if (!g_instance) {
        g_instance = new ItemList();
        // Registered inside the null check, so each created instance gets one handler.
        e2d::Lifetime::atProcessEnd([] {
            ItemList* inst = g_instance;
            // Cleared before release(), so that code running during the teardown cannot pick up
            // the object being released.
            g_instance = nullptr;
            if (inst) inst->release();
        });
    }
    return g_instance;
}

ItemList::ItemList() {
    // Each table fills its own vector and no load reads another, so their order does not matter. A
    // new record type needs a line here, or its table stays empty.
    const ConfigDataCenter* config = ConfigDataCenter::getInstance();
    load(config->module(), modules_);
    load(config->car(), cars_);
    load(config->props(), props_);
    load(config->serviceItem(), serviceItems_);
    load(config->decoration(), decorations_);
    load(config->demand(), demands_);
    load(config->carColor(), carColors_);
    load(config->face(), faces_);
    load(config->loginreward(), loginRewards_);
    load(config->eggdrop(), eggDrops_);
    load(config->umengEvent(), umengEvents_);
}

Module* ItemList::getModuleByID(int id) const {
    return firstWithID(modules_, id);
}
std::vector<Car*> ItemList::getCarList() const {
    return pointers(cars_);
}
Car* ItemList::getCarByID(int id) const {
    return firstWithID(cars_, id);
}
Props* ItemList::getPropsByID(int id) const {
    return firstWithID(props_, id);
}

Props* ItemList::getPropsByTypeAndID(int kind, int id) const {
    for (const auto& p : props_) {
        // Both values must match on the same record, and the walk goes on past a matching ID of
        // another type. With ID 5 stored first as type 1 and then as type 2, asking for type 2
        // finds the second, while getPropsByID(5) returns the first.
        if (p->getID() == id && p->getPType() == kind) return p.get();
    }
    return nullptr;
}

Props* ItemList::getPropsByKey(const std::string& key) const {
    return firstWithKey(props_, key);
}

std::vector<Props*> ItemList::getPropsByType(int kind) const {
    // Keeps file order; a type without records gives an empty list, not an error.
    std::vector<Props*> list;
    for (const auto& p : props_) {
        if (p->getPType() == kind) list.push_back(p.get());
    }
    return list;
}

ServiceItem* ItemList::getServiceItemByID(int id) const {
    return firstWithID(serviceItems_, id);
}
Decoration* ItemList::getDecorationByID(int id) const {
    return firstWithID(decorations_, id);
}
Decoration* ItemList::getDecorationByKey(const std::string& key) const {
    return firstWithKey(decorations_, key);
}

std::vector<Decoration*> ItemList::getDecorationByType(int kind, int model) const {
    std::vector<Decoration*> list;
    for (const auto& d : decorations_) {
        if (d->getType() != kind) continue;
        // Without a model there is no fit test, so even a part with an empty model list is
        // included.
        if (model <= 0) {
            list.push_back(d.get());
            continue;
        }
        for (int fits : d->getApplyModel()) {
            // The walk does not stop at a match: a part listing {2, 2} is added twice for model 2.
            // Callers that need distinct parts must drop the repeats.
            if (fits == model) list.push_back(d.get());
        }
    }
    return list;
}

Demand* ItemList::getDemandByID(int id) const {
    return firstWithID(demands_, id);
}
std::vector<CarColor*> ItemList::getCarColorList() const {
    return pointers(carColors_);
}
CarColor* ItemList::getCarColorByID(int id) const {
    return firstWithID(carColors_, id);
}
std::vector<Face*> ItemList::getFaceList() const {
    return pointers(faces_);
}
Face* ItemList::getFaceByID(int id) const {
    return firstWithID(faces_, id);
}
LoginReward* ItemList::getLoginRewardByID(int id) const {
    return firstWithID(loginRewards_, id);
}
std::vector<EggDrop*> ItemList::getEggDropList() const {
    return pointers(eggDrops_);
}
EggDrop* ItemList::getEggDropByID(int id) const {
    return firstWithID(eggDrops_, id);
}
UmengEvent* ItemList::getUmengEventByID(int id) const {
    return firstWithID(umengEvents_, id);
}

bool ItemList::isLoginRewardAvailable() const {
    // Stored days 0, 1 and 2 pass and 3 does not. The stored day is read only when isNewDay() is
    // true.
    return GTools::getInstance()->isNewDay() && getLoginDay() < 3;
}

int ItemList::getLoginDay() const {
    // A player with nothing saved counts as day 0.
    return e2d::Store::instance().getInt(kLoginDay, 0);
}

void ItemList::saveLastLoginTime(int day, int time) {
    e2d::Store& store = e2d::Store::instance();
    // The day is stored as given, not counted up, so the caller works out the next value. Both
    // parameters are int, so swapped arguments would compile unnoticed.
    store.setInt(kLoginDay, day);
    store.setInt(kLoginDateTime, time);
    store.flush();
}

bool ItemList::isLoginEggPending() const {
    return e2d::Store::instance().getBool(kLoginEgg, false);
}

void ItemList::setLoginEggPending(bool pending) {
    e2d::Store& store = e2d::Store::instance();
    store.setBool(kLoginEgg, pending);
    // Flushed at once instead of waiting for some later save to do it.
    store.flush();
}

void ItemList::saveLoginDate(int month, int date) {
    e2d::Store& store = e2d::Store::instance();
    // Month and date go under keys of their own, so this call leaves the day count and time of
    // saveLastLoginTime untouched.
    store.setInt(kLoginMonth, month);
    store.setInt(kLoginDate, date);
    store.flush();
}
