/*
 * Turns a slot number into a store key, then reads or writes the engine's store under that key.
 * Setters end in flushUnlessBatched, which leaves the flush to the last open Batch. The count of
 * open batches lives in the singleton, so all Batch objects share it.
 */
#include "core/SaveManage.h"

#include "engine/base/Log.h"
#include "engine/storage/Store.h"

namespace {

// A number outside the slot table reads and writes nothing.
bool keyFor(SAVE_ID id, std::string& key) {
    key = SaveMapping::getSaveKey(id);
    if (!key.empty()) return true;
    e2d::log("SaveManage: no save slot %d; skipped", static_cast<int>(id));
    return false;
}

}  // namespace

int SaveManage::getIntSave(SAVE_ID id, int def) {
    std::string key;
    if (!keyFor(id, key)) return def;
    return e2d::Store::instance().getInt(key, def);
}

void SaveManage::setIntSave(SAVE_ID id, int value) {
    std::string key;
    if (!keyFor(id, key)) return;
    e2d::Store& store = e2d::Store::instance();
    store.setInt(key, value);
    flushUnlessBatched();
}

bool SaveManage::getBoolSave(SAVE_ID id, bool def) {
    std::string key;
    if (!keyFor(id, key)) return def;
    return e2d::Store::instance().getBool(key, def);
}

void SaveManage::setBoolSave(SAVE_ID id, bool value) {
    std::string key;
    if (!keyFor(id, key)) return;
    e2d::Store& store = e2d::Store::instance();
    store.setBool(key, value);
    flushUnlessBatched();
}

void SaveManage::flushUnlessBatched() {
    if (batches_ == 0) e2d::Store::instance().flush();
}

SaveManage::Batch::Batch() {
    ++SaveManage::getInstance()->batches_;
}

SaveManage::Batch::~Batch() {
    SaveManage* save = SaveManage::getInstance();
    // Batches can nest: with two open, the inner end takes the count from 2 to 1 and flushes
    // nothing, and the outer takes it from 1 to 0 and flushes once.
    if (--save->batches_ == 0) e2d::Store::instance().flush();
}
