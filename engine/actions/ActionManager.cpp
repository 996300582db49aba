/*
 * Keeps a list of nodes in which each node remembers its own slot, so adding and removing need no
 * search. Removal only empties the slot, which keeps the indexes steady while update walks the
 * list; update closes the gaps afterwards, in order.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace e2d {

namespace {
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}

void ActionManager::add(Node* node) {
    if (node->actionSlot_ != kNoSlot) return;
    node->actionSlot_ = targets_.size();
    targets_.push_back(node);
}

void ActionManager::remove(Node* node) {
    std::size_t slot = node->actionSlot_;
    if (slot == kNoSlot || slot >= targets_.size() || targets_[slot] != node) return;
    targets_[slot] = nullptr;
    node->actionSlot_ = kNoSlot;
    ++holes_;
}

void ActionManager::update(float dt) {
    std::size_t n = targets_.size();  // nodes that get their first action now wait for the next frame
    for (std::size_t i = 0; i < n && i < targets_.size(); ++i) {  // clear() may run from a callback
        Node* node = targets_[i];
        if (!node || !node->isActive()) continue;
        // Keeps the node alive if a callback lets go of it during its step.
        Ref<Node> hold(node);
        node->stepActions_(dt);
    }
    // For example, [A, null, C] becomes [A, C], and C's slot goes from 2 to 1.
    if (holes_ > 0) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < targets_.size(); ++r) {
            if (!targets_[r]) continue;
            targets_[r]->actionSlot_ = w;
            targets_[w++] = targets_[r];
        }
        targets_.resize(w);
        holes_ = 0;
    }
}

std::size_t ActionManager::targetCount() const {
    return targets_.size() - holes_;
}

void ActionManager::clear() {
    // add turns away a node that still has a slot, so each is reset before the list goes.
    for (Node* n : targets_)
        if (n) n->actionSlot_ = kNoSlot;
    targets_.clear();
    holes_ = 0;
}

}  // namespace e2d
