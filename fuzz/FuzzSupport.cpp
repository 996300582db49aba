/*
 * Gives fuzz code a temporary folder to read assets from and a way to put the engine back to a
 * fresh state between inputs. The first call to scratchRoot, which writeScratch also makes,
 * creates the folder, points Files at it and arranges its removal at exit; later calls return the
 * same string. endInput closes an input but leaves the folder and its files in place.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"

namespace e2d::fuzz {

namespace {

std::string makeRoot() {
    std::error_code ec;
    std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "";
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    // mkdtemp fills in the XXXXXX inside this string and creates the folder, so afterwards pattern
    // holds the real path.
    std::string pattern = base + "/tandrel-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

}  // namespace

const std::string& scratchRoot() {
    // Kept for the whole program: the removal at exit runs after static strings are gone.
    static const std::string* root = [] {
        auto* r = new std::string(makeRoot());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchRoot(), ec);
        });
        LogCapture::setEcho(false);
        Files::instance().setDefaultRoot(*r);
        Files::instance().setWritablePath(*r + "writable/");
        Store::setSyncEnabled(false);
        return r;
    }();
    return *root;
}

std::string writeScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchRoot() + name;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string writeScratch(const std::string& name, const std::string& text) {
    return writeScratch(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void endInput() {
    AutoreleasePool::drain();
    Lifetime::endProcess();
    // Drained again because objects autoreleased during endProcess would otherwise wait in the
    // pool and reach the next input.
    AutoreleasePool::drain();
    LogCapture::clear();
}

}  // namespace e2d::fuzz
