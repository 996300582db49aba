#include "engine/base/Lifetime.h"

#include <vector>

namespace e2d {

namespace {
std::vector<std::function<void()>>& steps() {
    static std::vector<std::function<void()>> s;
    return s;
}
}  // namespace

void Lifetime::atProcessEnd(std::function<void()> step) {
    steps().push_back(std::move(step));
}

void Lifetime::endProcess() {
    // Steps may register new steps (a service touched while another is torn down); run until quiet.
    while (!steps().empty()) {
        auto batch = std::move(steps());
        steps().clear();
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) (*it)();
    }
}

}  // namespace e2d
