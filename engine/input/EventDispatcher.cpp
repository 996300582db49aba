/*
 * Keeps the registered listeners and routes touches and keys to them. A registration lives in
 * three places, the list here, the listener's own binding and, for scene-graph listeners, the
 * node's list, and adding or removing updates them together. A dispatch first takes a counted
 * snapshot of the order, then asks hears() again before each handler, because an earlier handler
 * may have changed anything. The claimers found at a touch's began are stored under its id, and
 * later phases go to them without a new search.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace e2d {

TouchListener* TouchListener::create() {
    // The new listener belongs to the autorelease pool, so it must be registered or retained
    // before the pool drains.
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

void EventDispatcher::addListener(Listener* listener, Node* node) {
    // A listener has one registration at a time; a second add is ignored and does not move it.
    if (!listener || !node || listener->isRegistered()) return;
    listener->bind_(node, 0);
    node->attachListener_(listener);
    listeners_.emplace_back(listener);
}

void EventDispatcher::addListener(Listener* listener, int priority) {
    if (!listener || listener->isRegistered()) return;
    // Scene-graph listeners are bound with priority 0, so a fixed one cannot use it.
    if (priority == 0) {
        log("EventDispatcher: a fixed priority cannot be 0; ignored");
        return;
    }
    listener->bind_(nullptr, priority);
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(Listener* listener) {
    if (!listener || !listener->isRegistered()) return;
    // Keeps the listener alive while its references are dropped, and serves as the value to erase.
    // Touches it has claimed still list it, but hears() passes over it there.
    Ref<Listener> hold(listener);
    if (Node* n = listener->node()) n->detachListener_(listener);
    listener->unbind_();
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), hold), listeners_.end());
}

void EventDispatcher::removeListenersFor(Node* node) {
    // A copy, since each removal takes a listener out of the node's own list.
    std::vector<Listener*> own = node->listeners();
    for (Listener* l : own) removeListener(l);
}

bool EventDispatcher::hears(const Listener* l) {
    if (!l->isRegistered() || !l->isEnabled()) return false;
    // A fixed-priority listener has no node, so that test must come first.
    return l->hasFixedPriority() || l->node()->isActive();
}

void EventDispatcher::collectSceneGraph(Node* node, Listener::Kind kind, std::vector<Listener*>& out) const {
    // Front to back is the drawing order reversed: children above the node, the node, children below.
    const auto& kids = node->children();
    // Relies on children being sorted by ascending z order: with -1, 0 and 2 the visit goes 2, 0,
    // the node, -1.
    std::size_t i = kids.size();
    while (i > 0 && kids[i - 1]->zOrder() >= 0) collectSceneGraph(kids[--i], kind, out);
    for (Listener* l : node->listeners())
        if (l->kind() == kind) out.push_back(l);
    while (i > 0) collectSceneGraph(kids[--i], kind, out);
}

std::vector<Listener*> EventDispatcher::orderedListeners(Listener::Kind kind) const {
    std::vector<Listener*> below, above, graph;
    for (auto& l : listeners_) {
        if (l->kind() != kind || !l->hasFixedPriority()) continue;
        (l->fixedPriority() < 0 ? below : above).push_back(l.get());
    }
    auto byPriority = [](Listener* a, Listener* b) { return a->fixedPriority() < b->fixedPriority(); };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    // Listeners on nodes outside this scene's tree are registered but not collected.
    if (scene_) collectSceneGraph(scene_, kind, graph);
    // Fixed priorities 5, -1 and -3 with one scene-graph listener give -3, -1, that listener, 5.
    below.insert(below.end(), graph.begin(), graph.end());
    below.insert(below.end(), above.begin(), above.end());
    return below;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 point) {
    if (phase == TouchPhase::Began) {
        if (touches_.count(id)) {
            log("EventDispatcher: touch %d began again before it ended; the earlier one is cancelled", id);
            // Cancels at the last known place and erases the entry, so the new touch starts
            // afresh.
            dispatchTouch(TouchPhase::Cancelled, id, touches_[id].touch.location);
        }
        std::vector<Listener*> ordered = orderedListeners(Listener::Kind::Touch);
        // Counted references, so a listener removed by an earlier handler can still be asked
        // whether it hears.
        std::vector<Ref<Listener>> order(ordered.begin(), ordered.end());
        const Touch t{id, point, point, point};
        std::vector<Ref<TouchListener>> claimed;
        for (auto& l : order) {
            if (!hears(l.get())) continue;
            auto* tl = static_cast<TouchListener*>(l.get());
            if (!tl->onBegan) continue;
            Ref<Node> hold(tl->node());  // the handler may remove and destroy its node
            auto fn = tl->onBegan;       // or replace itself
            if (fn(t)) {
                claimed.emplace_back(tl);
                if (tl->swallowsTouches()) break;
            }
        }
        // Stored after the loop, so claimers() does not show this touch to its began handlers. A
        // touch nobody claims leaves no entry, and its later phases are ignored.
        if (!claimed.empty()) touches_[id] = TouchState{t, std::move(claimed)};
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.touch.previous = it->second.touch.location;
    it->second.touch.location = point;
    Touch t = it->second.touch;
    // Copied, and for an end or cancel erased, before any handler runs: a handler may clear the
    // dispatcher or begin the same id again, and the entry would go from under the loop.
    std::vector<Ref<TouchListener>> claimed = it->second.claimed;
    if (phase != TouchPhase::Moved) touches_.erase(it);
    for (auto& l : claimed) {
        if (!hears(l.get())) continue;
        auto& handler = phase == TouchPhase::Moved   ? l->onMoved
                        : phase == TouchPhase::Ended ? l->onEnded
                                                     : l->onCancelled;
        if (handler) {
            Ref<Node> hold(l->node());
            auto fn = handler;
            fn(t);
        }
    }
}

void EventDispatcher::dispatchKey(int code, bool pressed) {
    std::vector<Ref<Listener>> order;
    for (Listener* l : orderedListeners(Listener::Kind::Key)) order.emplace_back(l);
    // One event is shared by all listeners, so a stop set by one handler ends the loop. Nothing is
    // remembered between press and release; each finds its listeners anew.
    KeyEvent event(code);
    for (auto& l : order) {
        if (!hears(l.get())) continue;
        auto* kl = static_cast<KeyListener*>(l.get());
        auto fn = pressed ? kl->onPressed : kl->onReleased;
        Ref<Node> hold(kl->node());
        if (fn) fn(event);
        if (event.isStopped()) break;
    }
}

std::vector<Listener*> EventDispatcher::listeners() const {
    std::vector<Listener*> out;
    for (auto& l : listeners_) out.push_back(l.get());
    return out;
}

std::vector<TouchListener*> EventDispatcher::claimers(int id) const {
    // These plain pointers do not keep the listeners alive; an unknown or unclaimed id gives an
    // empty list.
    std::vector<TouchListener*> out;
    auto it = touches_.find(id);
    if (it != touches_.end())
        for (auto& l : it->second.claimed) out.push_back(l.get());
    return out;
}

void EventDispatcher::clear() {
    // The copy is walked because removeListener() erases from the original. Touches still down are
    // then forgotten without a call to onCancelled, and the scene stays set.
    auto all = listeners_;
    for (auto& l : all) removeListener(l.get());
    touches_.clear();
}

}  // namespace e2d
