/*
 * Keeps a tree of reference-counted nodes and gives them their place, colour, actions, timers and
 * drawing. A parent holds one reference to each child, and the child points back without owning.
 * Adding under a running node enters the child at once; removing runs exit handlers, then clean-up
 * if asked for, then lets go. Handlers and stop hooks may change the tree or the action list in
 * mid-walk, so the walks that call them hold snapshots or check again before going on. Drawing
 * passes the world transform, colour and opacity down from parent to child.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"

namespace e2d {

namespace {
// One counter for all nodes, starting at 1; the later of two siblings with the same z has the
// higher number and sorts after.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Node* Node::create() {
    auto* n = new Node();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    Engine& engine = Engine::instance();
    engine.dispatcher().removeListenersFor(this);
    engine.scheduler().unscheduleAllFor(this);
    // A stop hook may start another action on this node; stop those too, until none is left.
    while (!actions_.empty()) {
        std::vector<RunningAction> old;
        old.swap(actions_);
        for (auto& r : old)
            if (r.action && !r.action->isStopped()) r.action->stop();
    }
    // Comes after the loop because a stop hook that calls runAction registers this node with the
    // manager again, and it must not stay registered once it is gone.
    engine.actions().remove(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    if (!child) return;
    if (child->parent_) {
        log("Node::addChild: the child already has a parent; ignored");
        return;
    }
    // Walks from this node up to the top; meeting the child there means the new link would close a
    // loop, and walks up parent_ would never end.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot be its own descendant; ignored");
            return;
        }
    }
    if (child->running_) {
        log("Node::addChild: the child is a running scene; ignored");
        return;
    }
    insertChild(child, z);
    if (running_) child->enterTree_();
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = nextArrival();
    // A child that a handler removes and adds back during removeAllChildren must stay, so the mark
    // set there is cleared.
    child->leaving_ = false;
    children_.push_back(child);
    reorderDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The order is exit, clean-up, unlink, release. After each of the first two the parent is checked
// again, because handlers may have removed the child already; a second release would drop a
// reference this node no longer owns.
void Node::detachChild(Node* child, bool cleanup) {
    Ref<Node> hold(child);  // exit handlers run before the parent lets go
    child->leaving_ = false;
    if (child->running_) child->exitTree_();
    // An exit handler may have removed or moved the child itself; then that removal stands.
    if (child->parent_ != this) return;
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = childByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    // Exit handlers run first, last child first, then the children still here leave in one pass.
    // Children that handlers add meanwhile stay; those they remove or move are theirs.
    std::vector<Ref<Node>> kids(children_.rbegin(), children_.rend());
    // Marks the children present at the start. insertChild and detachChild clear the mark, so
    // afterwards it tells the ones to drop from those a handler added or moved.
    for (auto& c : kids) c->leaving_ = true;
    for (auto& c : kids) {
        if (!c->leaving_ || c->parent_ != this) continue;
        if (c->running_) c->exitTree_();
        if (c->leaving_ && c->parent_ == this && cleanup) c->cleanup();
    }
    std::vector<Node*> stay;
    for (Node* c : children_) {
        if (c->leaving_) {
            c->leaving_ = false;
            c->parent_ = nullptr;
            c->release();  // the snapshot still holds it
        } else {
            stay.push_back(c);
        }
    }
    children_.swap(stay);
}

Node* Node::childByTag(int tag) const {
    for (Node* c : children())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* c : children())
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findByName(const std::string& name) const {
    if (name_ == name) return const_cast<Node*>(this);
    for (Node* c : children())
        if (Node* hit = c->findByName(name)) return hit;
    return nullptr;
}

void Node::findAllByName(const std::string& name, std::vector<Node*>& out) const {
    if (name_ == name) out.push_back(const_cast<Node*>(this));
    for (Node* c : children()) c->findAllByName(name, out);
}

const std::vector<Node*>& Node::children() const {
    sortChildren();
    return children_;
}

void Node::sortChildren() const {
    if (!reorderDirty_) return;
    // By z, then by arrival: z 1, 0, 0 with arrivals 5, 6, 7 comes out as arrivals 6, 7, 5.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    // A new z also counts as a new arrival, so the node goes after siblings already at that z.
    // Setting the same z leaves the order alone.
    arrival_ = nextArrival();
    if (parent_) parent_->reorderDirty_ = true;
}

// --- transform --------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    onTransformChanged();
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    onTransformChanged();
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    onTransformChanged();
}
void Node::setAnchor(Vec2 a) {
    anchor_ = a;
    onTransformChanged();
}
void Node::setContentSize(Size s) {
    size_ = s;
    onTransformChanged();
}
void Node::setAnchorIgnored(bool ignored) {
    anchorIgnored_ = ignored;
    onTransformChanged();
}

Affine Node::localTransform() const {
    // Rotation is clockwise in degrees, as on screen with y up. Most nodes never turn: no trig then.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        double rad = -rotation_ * kPi / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    // With the anchor ignored, the node's (0, 0) corner lands on the position. Otherwise, unturned
    // at size 100 x 50, anchor (0.5, 0.5), scale 2 and position (300, 200), ap is (50, 25) and the
    // translation is 300 - 100 = 200 and 200 - 50 = 150.
    Vec2 ap = anchorIgnored_ ? Vec2() : Vec2(anchor_.x * size_.width, anchor_.y * size_.height);
    Affine t;
    // At 90 degrees and scale 1, cs is 0 and sn is -1, so the node's x axis (1, 0) turns to (0,
    // -1): down, which is clockwise with y up.
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // The anchor point lands on the position.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::worldTransform() const {
    Affine t = localTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return localTransform().apply(Rect(0, 0, size_.width, size_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- colour -----------------------------------------------------------------------------------

void Node::setColor(Color3B c) {
    color_ = c;
}
void Node::setOpacity(uint8_t o) {
    opacity_ = o;
}

Color3B Node::displayedColor() const {
    Color3B c = color_;
    // Climbs until an ancestor that does not cascade; that one and those above it have no say.
    // Each step rounds down: 200 under 128 gives 25600 / 255 = 100.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        c.r = static_cast<uint8_t>(c.r * p->color_.r / 255);
        c.g = static_cast<uint8_t>(c.g * p->color_.g / 255);
        c.b = static_cast<uint8_t>(c.b * p->color_.b / 255);
    }
    return c;
}

uint8_t Node::displayedOpacity() const {
    unsigned o = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = o * p->opacity_ / 255;
    return static_cast<uint8_t>(o);
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    if (action->target() && !action->isStopped() && !action->isDone()) {
        log("Node::runAction: the action already runs on a node; ignored");
        return action;
    }
    Engine& engine = Engine::instance();
    // The frame number keeps stepActions_ from advancing the action in the frame that starts it:
    // started in frame 10, it first runs in frame 11. The entry goes in before start(), so code
    // called from there already finds it.
    actions_.push_back({Ref<Action>(action), engine.frames()});
    engine.actions().add(this);
    action->start(this);
    return action;
}

void Node::stepActions_(float dt) {
    // A callback may lead back into this method; the outermost call alone ends the stepping state
    // and compacts, so indices hold for the loops still walking.
    bool outer = !steppingActions_;
    steppingActions_ = true;
    const unsigned long frame = Engine::instance().frames();
    std::size_t n = actions_.size();
    for (std::size_t i = 0; i < n && i < actions_.size(); ++i) {
        if (actions_[i].frame == frame) continue;  // started earlier in this frame
        // Keeps the action alive while its own callback stops or replaces it.
        Ref<Action> a = actions_[i].action;
        if (!a || a->isStopped()) continue;
        a->run(dt);
        if (a->isDone() && !a->isStopped()) {
            a->stop();
            // The callback or stop hook may have emptied this slot through stopAllActions, so it
            // is cleared only if it still holds the same action.
            if (i < actions_.size() && actions_[i].action == a) actions_[i].action.reset();
        }
        if (!isActive()) break;  // a callback took the node off the stage or paused it
    }
    if (outer) {
        steppingActions_ = false;
        compactActions();
    }
}

void Node::compactActions() {
    // Stopped actions are dropped here too, since stopAction leaves its entry in place during a
    // step. A node with none left is taken off the manager.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [](const RunningAction& r) { return !r.action || r.action->isStopped(); }),
                   actions_.end());
    if (actions_.empty()) Engine::instance().actions().remove(this);
}

void Node::stopAllActions() {
    // stop() hooks may start new actions; those survive.
    std::vector<RunningAction> old;
    old.swap(actions_);
    for (auto& r : old)
        if (r.action && !r.action->isStopped()) r.action->stop();
    if (steppingActions_) {
        // Keep the vector's shape while the step loop walks it.
        for (auto& r : old) r.action.reset();
        // With three old entries and one started by a stop hook, the list becomes three empty
        // slots and then the new one, so the step loop's index still fits.
        old.insert(old.end(), actions_.begin(), actions_.end());
        actions_.swap(old);
    } else {
        compactActions();
    }
}

void Node::stopAction(Action* action) {
    for (auto& r : actions_)
        if (r.action.get() == action) {
            // The hook in stop() may grow actions_ and move its storage, so the action is held
            // here and r is not touched afterwards.
            Ref<Action> hold = r.action;
            if (!steppingActions_) r.action.reset();
            if (!hold->isStopped()) hold->stop();
            break;
        }
    if (!steppingActions_) compactActions();
}

void Node::stopActionByTag(int tag) {
    if (Action* a = actionByTag(tag)) stopAction(a);
}

Action* Node::actionByTag(int tag) const {
    for (auto& r : actions_)
        if (r.action && !r.action->isStopped() && r.action->tag() == tag) return r.action.get();
    return nullptr;
}

std::size_t Node::runningActionCount() const {
    return static_cast<std::size_t>(
        std::count_if(actions_.begin(), actions_.end(),
                      [](const RunningAction& r) { return r.action && !r.action->isStopped(); }));
}

void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// --- schedules --------------------------------------------------------------------------------

void Node::schedule(TimerFn fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key) {
    Engine::instance().scheduler().scheduleFor(this, std::move(fn), interval, repeat, delay, key);
}

void Node::scheduleOnce(TimerFn fn, float delay, const std::string& key) {
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Engine::instance().scheduler().unschedule(key, this);
}
void Node::unscheduleAll() {
    Engine::instance().scheduler().unscheduleAllFor(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Engine::instance().scheduler().isScheduled(key, this);
}

// --- life cycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
}
void Node::onExit() {
    running_ = false;
}

void Node::enterTree_() {
    Ref<Node> hold(this);
    // A count is compared, not running_: a handler that removes the node and adds it back leaves
    // running_ true, but that second entry has already dealt with the children.
    unsigned exits = exits_;
    running_ = true;  // handlers in onEnter already see the node running
    onEnter();
    if (exits_ != exits) return;  // a handler took this node off the stage again
    running_ = true;
    if (children_.empty()) return;
    // Children added by onEnter are entered by addChild itself; walk a snapshot in drawing order.
    sortChildren();
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) {
        if (exits_ != exits) return;
        if (c->parent_ == this && !c->running_) c->enterTree_();
    }
}

void Node::exitTree_() {
    Ref<Node> hold(this);
    // Tells an enterTree_ still in progress on this node to stop. Children then leave before the
    // node itself, the reverse of entering.
    ++exits_;
    if (!children_.empty()) {
        std::vector<Ref<Node>> kids(children_.begin(), children_.end());
        for (auto& c : kids)
            if (c->parent_ == this && c->running_) c->exitTree_();
    }
    onExit();
    running_ = false;
    // Children that onExit added while the node still counted as running leave with it.
    if (std::any_of(children_.begin(), children_.end(), [](const Node* c) { return c->running_; })) {
        std::vector<Ref<Node>> late(children_.begin(), children_.end());
        for (auto& c : late)
            if (c->parent_ == this && c->running_) c->exitTree_();
    }
}

// Stops actions and timers here and below, its own first, without detaching anything. The children
// are copied after this node's stop hooks have run, and held, as further hooks may remove some.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    if (children_.empty()) return;
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(RenderContext& ctx) {
    if (!visible_) return;
    // A visit can begin anywhere in the tree, so the values visitTree otherwise gets from its
    // caller are gathered from the ancestors once.
    Affine parentWorld = parent_ ? parent_->worldTransform() : Affine::identity();
    uint8_t opacity = parent_ ? parent_->displayedOpacity() : 255;
    Color3B color = parent_ ? parent_->displayedColor() : Color3B();
    bool cascadeO = parent_ && parent_->cascadeOpacity_, cascadeC = parent_ && parent_->cascadeColor_;
    visitTree(ctx, parentWorld, opacity, color, cascadeO, cascadeC);
}

void Node::visitTree(RenderContext& ctx, const Affine& parentWorld, uint8_t parentOpacity,
                     Color3B parentColor, bool parentCascadesOpacity, bool parentCascadesColor) {
    if (!visible_) return;
    Affine world = parentWorld * localTransform();
    uint8_t opacity =
        parentCascadesOpacity ? static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255) : opacity_;
    Color3B color = color_;
    if (parentCascadesColor) {
        color.r = static_cast<uint8_t>(unsigned(color.r) * parentColor.r / 255);
        color.g = static_cast<uint8_t>(unsigned(color.g) * parentColor.g / 255);
        color.b = static_cast<uint8_t>(unsigned(color.b) * parentColor.b / 255);
    }
    const auto& kids = children();
    // The index runs on through both loops: with z -1, 0, 2 the first draws one child, then comes
    // the node itself, then the other two. This relies on children() being sorted.
    std::size_t i = 0;
    Rect clip;
    bool clipped = !kids.empty() && childClip(clip);
    // Children below zero are drawn under the node's own content.
    if (clipped) ctx.pushClip(clip, world);
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->visitTree(ctx, world, opacity, color, cascadeOpacity_, cascadeColor_);
    // The clip is for children alone, so it is taken off before the node draws itself and set
    // again after.
    if (clipped) ctx.popClip();
    draw(ctx, world, opacity, color);
    if (clipped) ctx.pushClip(clip, world);
    for (; i < kids.size(); ++i)
        kids[i]->visitTree(ctx, world, opacity, color, cascadeOpacity_, cascadeColor_);
    if (clipped) ctx.popClip();
}

void Node::attachListener_(Listener* l) {
    listeners_.push_back(l);
}
void Node::detachListener_(Listener* l) {
    // Takes out each entry for l; if there is none, nothing changes.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace e2d
