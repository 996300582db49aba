/*
 * Hashes a byte range in two widths with the same loop, which xors each byte in and then
 * multiplies; empty input returns the starting value unchanged.
 */
#include "engine/base/Hash.h"

namespace e2d {

std::uint32_t fnv1a32(const void* data, std::size_t size) {
    // Read as unsigned, so a byte above 127 is not sign-extended into the hash's upper bits.
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

std::uint64_t fnv1a64(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace e2d
