#pragma once
// Delivers touches and keys to listeners in priority order:
//   fixed priorities below 0 (ascending), then scene-graph listeners front to back (what is drawn
//   on top first; a node's children drawn above it come before the node), then fixed priorities
//   above 0 (ascending).
// Scene-graph listeners of nodes that are not active (off the stage, covered, paused) are skipped.
// Listeners and their nodes may be removed or destroyed inside a handler: the dispatch goes on with
// the listeners still registered.

#include <map>
#include <vector>

#include "engine/input/Touch.h"

namespace e2d {

class EventDispatcher {
public:
    void addListener(Listener* listener, Node* node);    // scene-graph priority
    void addListener(Listener* listener, int priority);  // fixed priority (not 0)
    void removeListener(Listener* listener);
    void removeListenersFor(Node* node);

    void dispatchTouch(TouchPhase phase, int id, Vec2 point);
    void dispatchKey(int code, bool pressed);

    // Every registered listener in the order a touch would reach them now.
    std::vector<Listener*> orderedListeners(Listener::Kind kind) const;
    std::vector<Listener*> listeners() const;
    void clear();

private:
    void collectSceneGraph(Node* node, Listener::Kind kind, std::vector<Listener*>& out) const;
    static bool hears(const Listener* l);

    std::vector<Ref<Listener>> listeners_;
    struct TouchState {
        Touch touch;
        std::vector<Ref<TouchListener>> claimed;
    };
    std::map<int, TouchState> touches_;
};

}  // namespace e2d
