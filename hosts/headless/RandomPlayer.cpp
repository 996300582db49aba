/*
 * Turns draws from one seeded generator into input on the host. playOne rolls a percentage to pick
 * the kind of event, aims it at points gathered from the live scene tree, plays it and lets some
 * frames pass. Targets are gathered afresh for each aim, so they follow whatever the previous
 * touches changed. All draws share the generator, so adding or reordering one changes the rest of
 * a seed's run.
 */
#include "hosts/headless/RandomPlayer.h"

#include <cstdio>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {

namespace {

// A node that draws a picture or is a widget: something a child sees and may put a finger on.
bool isSeen(const Node* node) {
    // Reads the node's own size and opacity; zero-sized grouping nodes fall out here, though their
    // children are still tested.
    const Size s = node->contentSize();
    return s.width > 1 && s.height > 1 && node->opacity() > 0;
}

}  // namespace

RandomPlayer::RandomPlayer(HeadlessHost& host, unsigned seed) : host_(host), rng_(seed) {}

int RandomPlayer::between(int lo, int hi) {
    // Both ends are included, and lo must not be above hi.
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

Vec2 RandomPlayer::anywhere() {
    const Size win = host_.designSize();
    std::uniform_real_distribution<float> x(0, win.width), y(0, win.height);
    return Vec2(x(rng_), y(rng_));
}

std::vector<Vec2> RandomPlayer::targets(bool touchable) const {
    std::vector<Vec2> points;
    const Size win = host_.designSize();
    const Rect screen(0, 0, win.width, win.height);
    std::vector<Node*> todo;
    if (Scene* scene = host_.runningScene()) todo.push_back(scene);
    while (!todo.empty()) {
        Node* node = todo.back();
        todo.pop_back();
        // A hidden node cuts off its whole branch, since its children are never pushed.
        if (!node->isVisible()) continue;
        for (Node* child : node->children()) todo.push_back(child);
        const auto* widget = dynamic_cast<const ui::Widget*>(node);
        if (touchable ? !(widget && widget->isTouchEnabled()) : !isSeen(node)) continue;
        if (!HeadlessHost::isEffectivelyVisible(node)) continue;
        const Rect box = HeadlessHost::worldBox(node);
        const Vec2 centre(box.midX(), box.midY());
        // The centre decides: a widget half on the screen with its centre outside is left out.
        if (screen.contains(centre)) points.push_back(centre);
    }
    return points;
}

Vec2 RandomPlayer::aim(bool touchable) {
    const std::vector<Vec2> points = targets(touchable);
    // Without this an empty list would ask between for the range 0 to -1.
    if (points.empty()) return anywhere();
    // A little off the centre, as a finger is.
    const Vec2 at = points[static_cast<std::size_t>(between(0, static_cast<int>(points.size()) - 1))];
    return at + Vec2(static_cast<float>(between(-8, 8)), static_cast<float>(between(-8, 8)));
}

void RandomPlayer::pause(Event& e, int lo, int hi) {
    const int n = between(lo, hi);
    host_.step(n);
    e.frames += n;
}

RandomPlayer::Event RandomPlayer::playOne() {
    Event e;
    const int roll = between(0, 99);
    // Shares out of 100: tap 40, drag 20, rub 15, back 5, wait 20. Rolls 0 to 29 aim the tap at a
    // widget and 30 to 39 put it anywhere.
    if (roll < 40) {
        e.kind = Event::Tap;
        e.from = e.to = roll < 30 ? aim(true) : anywhere();
        host_.tap(e.from);
        pause(e, 1, 20);
    } else if (roll < 60) {
        e.kind = Event::Drag;
        e.from = aim(true);
        e.to = between(0, 1) ? aim(false) : anywhere();
        // Serves as the step count too, as a drag takes one frame per step; pause then adds to it.
        e.frames = between(2, 40);
        host_.drag(e.from, e.to, e.frames);
        pause(e, 0, 10);
    } else if (roll < 75) {
        // Out to a picture and scrubbed there, as a rag or a polisher is.
        e.kind = Event::Rub;
        e.from = aim(true);
        e.to = aim(false);
        host_.touchBegan(e.from);
        const int out = between(2, 12);
        for (int i = 1; i <= out; ++i) {
            host_.step();
            host_.touchMoved(e.from + (e.to - e.from) * (static_cast<float>(i) / static_cast<float>(out)));
        }
        const int rubs = between(10, 120);
        for (int i = 0; i < rubs; ++i) {
            host_.step();
            // Swings 4 points to either side of the picture point, so successive moves differ by 8
            // across.
            host_.touchMoved(e.to + Vec2(i % 2 ? 4.0f : -4.0f, static_cast<float>(between(-3, 3))));
        }
        host_.touchEnded(e.to);
        e.frames = out + rubs;
        pause(e, 0, 10);
    } else if (roll < 80) {
        e.kind = Event::Back;
        host_.pressBack();
        pause(e, 1, 40);
    } else {
        e.kind = Event::Wait;
        pause(e, 10, 240);
    }
    return e;
}

std::string RandomPlayer::describe(const Event& e) {
    // Indexed by Kind, so the order must match the enum.
    static const char* const kKinds[] = {"tap", "drag", "rub", "back", "wait"};
    char text[160];
    std::snprintf(text, sizeof text, "%s from (%.1f, %.1f) to (%.1f, %.1f), %d frames", kKinds[e.kind],
                  e.from.x, e.from.y, e.to.x, e.to.y, e.frames);
    return text;
}

}  // namespace e2d::host
