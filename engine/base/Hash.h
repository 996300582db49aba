#pragma once
// FNV-1a over bytes: cheap, stable across runs and machines, so it can key placeholder colours and
// effect seeds and guard the store file (changing it would make every saved store look corrupt).

#include <cstddef>
#include <cstdint>
#include <string>

namespace e2d {

std::uint32_t fnv1a32(const void* data, std::size_t size);
std::uint64_t fnv1a64(const void* data, std::size_t size);
inline std::uint32_t fnv1a32(const std::string& s) {
    return fnv1a32(s.data(), s.size());
}
inline std::uint64_t fnv1a64(const std::string& s) {
    return fnv1a64(s.data(), s.size());
}

}  // namespace e2d
