#pragma once
// Delivers touches and keys to listeners in priority order:
//   fixed priorities below 0 (ascending), then scene-graph listeners front to back (what is drawn
//   on top first; a node's children drawn above it come before the node, children drawn below it
//   after; several listeners of one node in the order they were added), then fixed priorities
//   above 0 (ascending). Equal fixed priorities keep the order they were added in.
// Scene-graph listeners of nodes that are not active (off the stage, covered, paused) are skipped,
// for a touch's began as for the moves and the end of a touch they claimed earlier.
// Touches: every listener before a swallowing claimer sees the began; each claimer hears the moves
// and the end of that touch wherever it goes; touch ids are independent. A began for an id that is
// still down cancels the earlier touch first.
// Keys: every listener in order until one stops the event.
// Listeners and their nodes may be removed or destroyed inside a handler: the node stays alive
// until its handler returns, and the dispatch goes on with the listeners still registered.
// The scene whose scene-graph listeners hear is handed in by its owner (the engine sets its
// running scene); with none, only fixed-priority listeners hear.

#include <map>
#include <vector>

#include "engine/input/Touch.h"

namespace e2d {

class Scene;

class EventDispatcher {
  public:
    // Not owned: the owner hands in the next scene (or null) before this one goes.
    void setScene(Scene* scene) { scene_ = scene; }
    Scene* scene() const { return scene_; }

    void addListener(Listener* listener, Node* node);    // scene-graph priority
    void addListener(Listener* listener, int priority);  // fixed priority (not 0)
    void removeListener(Listener* listener);
    void removeListenersFor(Node* node);

    void dispatchTouch(TouchPhase phase, int id, Vec2 point);
    void dispatchKey(int code, bool pressed);

    // Every registered listener in the order a touch would reach them now.
    std::vector<Listener*> orderedListeners(Listener::Kind kind) const;
    std::vector<Listener*> listeners() const;
    // Touch ids down now and who claimed them.
    std::size_t touchesDown() const { return touches_.size(); }
    std::vector<TouchListener*> claimers(int id) const;
    void clear();

  private:
    void collectSceneGraph(Node* node, Listener::Kind kind, std::vector<Listener*>& out) const;
    static bool hears(const Listener* l);

    Scene* scene_ = nullptr;
    std::vector<Ref<Listener>> listeners_;
    struct TouchState {
        Touch touch;
        std::vector<Ref<TouchListener>> claimed;
    };
    std::map<int, TouchState> touches_;
};

}  // namespace e2d
