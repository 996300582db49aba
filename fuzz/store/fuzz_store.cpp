// The settings store's file: opened as a new process would. A file it reads is written back by a
// flush and must read back the same.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/storage/Store.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(store) {
    using namespace e2d;
    std::error_code ec;
    const std::string folder = fuzz::scratchRoot() + "store/";
    std::filesystem::remove_all(folder, ec);
    const std::string path = fuzz::writeScratch("store/settings.store", data, size);
    const auto before = Store::readDisk(path);
    Store::open(path);
    Store& store = Store::instance();
    for (const std::string& key : store.keys()) {
        store.getBool(key, true);
        store.getInt(key, -1);
        store.getFloat(key, -1);
    }
    store.flush();
    if (!before.empty() && Store::readDisk(path) != before) std::abort();
    Store::kill();
    Store::open("");
    Store::kill();
    fuzz::endInput();
}
