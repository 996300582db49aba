/*
 * Supplies random integers from a queue of scripted values first, and from the C library once the
 * queue is empty.
 */
#include "engine/base/Random.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <deque>

namespace e2d {

static_assert(RAND_MAX == kRandMax, "the game's formulas assume the C library's rand() range is 2^31 - 1");

namespace {
std::deque<int>& script() {
    static std::deque<int> values;
    return values;
}
}  // namespace

// Scripted values are used up in order and do not advance std::rand(), so its seeded sequence goes
// on where it stood.
int rand() {
    auto& s = script();
    if (!s.empty()) {
        int v = s.front();
        s.pop_front();
        return v;
    }
    return std::rand();
}

// Seeding leaves the script alone: values still queued are returned before the new sequence
// starts.
void srand(unsigned seed) {
    std::srand(seed);
}

void RandomScript::set(std::vector<int> values) {
    // A new script replaces what was left of the old one rather than extending it.
    auto& s = script();
    s.clear();
    for (int v : values) {
        if (v < 0) {  // kRandMax is INT_MAX, so only the low end can be out of range
            log("RandomScript: value %d outside 0..%d clamped", v, kRandMax);
            v = 0;
        }
        s.push_back(v);
    }
}

void RandomScript::clear() {
    script().clear();
}

std::size_t RandomScript::remaining() {
    return script().size();
}

}  // namespace e2d
