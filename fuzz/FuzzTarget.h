#pragma once
// One fuzz target: a function that takes any bytes and must neither crash, hang nor leak.
//
//   E2D_FUZZ_TARGET(layout) { ...use data, size...; }
//
// In the fuzz build (E2D_FUZZ_MAIN, clang's libFuzzer) the function becomes the program's
// LLVMFuzzerTestOneInput. In the ordinary test build every target registers under its name, and
// the regression test feeds it each file in fuzz/<name>/regressions.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace e2d::fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Entry>& targets() {
    static std::map<std::string, Entry> all;
    return all;
}

inline bool registerTarget(const char* name, Entry entry) {
    targets()[name] = entry;
    return true;
}

}  // namespace e2d::fuzz

#ifdef E2D_FUZZ_MAIN
#define E2D_FUZZ_TARGET(name)                                                           \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size);                \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        fuzz_##name(data, size);                                                        \
        return 0;                                                                       \
    }                                                                                   \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size)
#else
#define E2D_FUZZ_TARGET(name)                                                                             \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size);                                  \
    [[maybe_unused]] static const bool registered_##name = e2d::fuzz::registerTarget(#name, fuzz_##name); \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif
