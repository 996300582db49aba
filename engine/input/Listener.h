#pragma once
// Base of touch and key listeners. A listener has either a node (scene-graph priority: the order
// in which things are drawn, front first) or a fixed priority (negative ones come before every
// scene-graph listener, positive ones after). A scene-graph listener only hears events while its
// node is active (running and not paused).

#include "engine/base/Object.h"

namespace e2d {

class Node;

class Listener : public Object {
  public:
    enum class Kind { Touch, Key };
    Kind kind() const { return kind_; }
    Node* node() const { return node_; }
    int fixedPriority() const { return fixedPriority_; }
    bool hasFixedPriority() const { return node_ == nullptr; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }

    // The dispatcher's own bookkeeping.
    void bind_(Node* node, int fixedPriority) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registered_ = true;
    }
    void unbind_() {
        node_ = nullptr;
        registered_ = false;
    }

  protected:
    explicit Listener(Kind kind) : kind_(kind) {}

  private:
    Kind kind_;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool enabled_ = true;
    bool registered_ = false;
};

}  // namespace e2d
