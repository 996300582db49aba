#pragma once
// What every fuzz target shares: a scratch asset root of its own (in memory where the machine has
// /dev/shm), the input written there under the name a reader loads, and a clean process after
// each input so no cache carries one input into the next.

#include <cstddef>
#include <cstdint>
#include <string>

namespace e2d::fuzz {

// The scratch root, made on first use, removed when the program ends; ends with '/'. It is the
// engine's default root, with the log kept quiet and short.
const std::string& scratchRoot();

// Writes bytes to scratchRoot() + name (folders made) and answers the full path.
std::string writeScratch(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string writeScratch(const std::string& name, const std::string& text);

// Ends the simulated process (every cache, pool and singleton) and clears the log.
void endInput();

// The bytes as text.
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace e2d::fuzz
