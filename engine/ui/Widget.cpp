/*
 * Turns touches from the dispatcher into widget events, and copies widget trees. A listener passes
 * each touch to began, moved or ended, which call the subclass hook first, then the touch handler,
 * and the click handler last on a release inside. held_ maps the id of each finger the widget has
 * claimed to whether that finger is over it now; a touch with no entry is ignored, so clearing the
 * map is how touches are dropped. Cloning creates an instance of the right type, then copies
 * properties, then children.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace e2d::ui {

Widget* Widget::create() {
    auto* w = new Widget();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

Widget::Widget() {
    setAnchor(Vec2(0.5f, 0.5f));
    setOpacityCascades(true);
    setColorCascades(true);
}

Widget::~Widget() {
    // The listener's handlers point at this widget.
    if (listener_) {
        Engine::instance().dispatcher().removeListener(listener_.get());
        listener_->onBegan = nullptr;
        listener_->onMoved = nullptr;
        listener_->onEnded = nullptr;
        listener_->onCancelled = nullptr;
    }
}

// --- touch ------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on) {
        registerListener();
    } else {
        // Held fingers are dropped without an event; their later moves and ends find no entry.
        held_.clear();
        if (listener_) Engine::instance().dispatcher().removeListener(listener_.get());
    }
}

// Used when touch is turned on and again on entering the stage. The handlers are set up once, and
// the isRegistered check keeps the listener from being added twice.
void Widget::registerListener() {
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->onBegan = [this](const Touch& t) { return began(t); };
        listener_->onMoved = [this](const Touch& t) { moved(t); };
        listener_->onEnded = [this](const Touch& t) { ended(t, false); };
        listener_->onCancelled = [this](const Touch& t) { ended(t, true); };
    }
    listener_->setSwallowsTouches(swallows_);
    if (!listener_->isRegistered()) Engine::instance().dispatcher().addListener(listener_.get(), this);
}

void Widget::setSwallowsTouches(bool on) {
    swallows_ = on;
    if (listener_) listener_->setSwallowsTouches(on);
}

void Widget::setEnabled(bool on) {
    enabled_ = on;
}

// With several fingers down, one over the widget is enough.
bool Widget::isPressed() const {
    return std::any_of(held_.begin(), held_.end(), [](const auto& h) { return h.second; });
}

namespace {
// Inside the node's own rectangle. A node squashed flat (scale 0, as at the start of a pop-in)
// covers no area.
bool inside(const Node* n, Vec2 world) {
    Affine t = n->worldTransform();
    // A zero determinant means the transform has no inverse to bring the point into node space.
    if (t.a * t.d - t.b * t.c == 0) return false;
    Size s = n->contentSize();
    return Rect(0, 0, s.width, s.height).contains(t.inverse().apply(world));
}
}  // namespace

// The point must also lie inside each ancestor that clips its children, so an item scrolled out of
// a ListView's rectangle is not hit.
bool Widget::hitTest(Vec2 world) const {
    if (!inside(this, world)) return false;
    for (const Node* n = parent(); n; n = n->parent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !inside(w, world)) return false;
    }
    return true;
}

bool Widget::takesTouchAt(Vec2 world) const {
    return enabled_ && isVisibleInTree() && hitTest(world);
}

// Returning true claims the touch. The finger is recorded before the hook and handler run, so
// isPressed() is already true inside them.
bool Widget::began(const Touch& t) {
    if (!touchEnabled_ || !takesTouchAt(t.location)) return false;
    Ref<Widget> hold(this);  // a handler may remove and destroy this widget
    held_[t.id] = true;
    touchId_ = t.id;
    touchStart_ = touchMove_ = t.location;
    touchBegan(t);
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::moved(const Touch& t) {
    auto it = held_.find(t.id);
    if (it == held_.end()) return;  // began before the widget left the stage
    Ref<Widget> hold(this);
    // The finger stays held when it slides off; only the pressed state follows it, so sliding back
    // presses again.
    it->second = hitTest(t.location);
    touchId_ = t.id;
    touchMove_ = t.location;
    touchMoved(t);
    fire(TouchEventType::MOVED);
}

void Widget::ended(const Touch& t, bool cancelled) {
    auto it = held_.find(t.id);
    if (it == held_.end()) return;
    Ref<Widget> hold(this);
    // Erased before the hooks and handlers run: one that hides or pauses the widget then cannot
    // cancel this same finger a second time through cancelTouches.
    held_.erase(it);
    touchId_ = t.id;
    touchEnd_ = t.location;
    if (cancelled)
        touchCancelled(t);
    else
        touchEnded(t);
    // Tested after the hook, so a touchEnded that disables or hides the widget turns the release
    // into CANCELED and no click follows.
    bool inside = !cancelled && takesTouchAt(t.location);
    fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    if (inside && clickHandler_) {
        auto fn = clickHandler_;  // the handler may replace itself
        fn(this);
    }
}

void Widget::cancelTouches() {
    if (held_.empty()) return;
    Ref<Widget> hold(this);  // a handler may remove and destroy this widget
    std::map<int, bool> held;
    // Emptying held_ first lets a handler hide or pause the widget again without cancelling twice,
    // and makes the real end of these touches find no entry.
    held.swap(held_);
    for (const auto& entry : held) {
        Touch t;
        t.id = entry.first;
        t.start = touchStart_;
        t.previous = t.location = touchEnd_ = touchMove_;
        touchCancelled(t);
        fire(TouchEventType::CANCELED);
    }
}

void Widget::pause() {
    Node::pause();
    cancelTouches();
}

void Widget::setVisible(bool visible) {
    Node::setVisible(visible);
    if (!visible) cancelTouches();
}

void Widget::fire(TouchEventType type) {
    if (!touchHandler_) return;
    // Calling a copy keeps the running function alive if the handler replaces itself.
    auto fn = touchHandler_;
    fn(this, type);
}

// --- life cycle ---------------------------------------------------------------------------------

void Widget::onEnter() {
    Node::onEnter();
    // After an engine reset the dispatcher has forgotten the listener.
    if (touchEnabled_) registerListener();
}

void Widget::onExit() {
    // Fingers are forgotten without a CANCELED event. Clearing before Node::onExit means a
    // cancelTouches during that call would find nothing to report.
    held_.clear();
    Node::onExit();
}

// --- pictures -----------------------------------------------------------------------------------

void Widget::setSizeFromPicture(bool on) {
    sizeFromPicture_ = on;
    Size s = pictureSize();
    if (on && s.width > 0 && s.height > 0) setContentSize(s);
}

// The picture sets the size when the widget follows its picture or has no area yet: a 0 x 40
// widget takes the picture's size, while a 100 x 40 one keeps its own unless sizeFromPicture_ is
// set. An empty picture changes nothing.
void Widget::pictureSizeChanged(Size s) {
    if (s.width <= 0 || s.height <= 0) return;
    Size own = contentSize();
    if (sizeFromPicture_ || own.width <= 0 || own.height <= 0) setContentSize(s);
}

// --- copies -------------------------------------------------------------------------------------

Widget* Widget::clone() const {
    // Virtual, so a subclass supplies an instance of its own type for its copyProperties to fill.
    Widget* w = createCloneInstance();
    if (!w) return nullptr;
    w->copyProperties(*this);
    w->copyChildren(*this);
    return w;
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

// Copies the node's own settings; parent and children are left alone, and children are cloned
// separately.
void Widget::copyNodeProperties(Node& to, const Node& from) {
    to.setName(from.name());
    to.setTag(from.tag());
    to.setZOrder(from.zOrder());
    to.setAnchorIgnored(from.isAnchorIgnored());
    to.setAnchor(from.anchor());
    to.setContentSize(from.contentSize());
    to.setPosition(from.position());
    to.setScale(from.scaleX(), from.scaleY());
    to.setRotation(from.rotation());
    to.setVisible(from.isVisible());
    to.setColor(from.color());
    to.setOpacity(from.opacity());
    to.setOpacityCascades(from.opacityCascades());
    to.setColorCascades(from.colorCascades());
}

// The touch flags go through their setters so that the copy gets its own listener. Touch and click
// handlers are not copied here.
void Widget::copyProperties(const Widget& from) {
    copyNodeProperties(*this, from);
    sizeFromPicture_ = from.sizeFromPicture_;
    enabled_ = from.enabled_;
    setSwallowsTouches(from.swallows_);
    setTouchEnabled(from.touchEnabled_);
}

void Widget::copyChildren(const Widget& from) {
    for (Node* c : from.children())
        if (Node* copy = cloneNode(c)) addChild(copy, c->zOrder());
}

// Widgets clone themselves through their virtual methods. Any other node becomes a plain Node with
// its children cloned the same way, so a subclass of Node loses whatever it adds.
Node* Widget::cloneNode(const Node* node) {
    if (!node) return nullptr;
    if (auto* w = dynamic_cast<const Widget*>(node)) return w->clone();
    // typeid compares the exact type, so the message is logged for subclasses of Node and not for
    // plain nodes.
    if (typeid(*node) != typeid(Node))
        log("Widget::clone: child \"%s\" is not a widget; copied as a plain node", node->name().c_str());
    Node* copy = Node::create();
    copyNodeProperties(*copy, *node);
    for (Node* c : node->children())
        if (Node* cc = cloneNode(c)) copy->addChild(cc, c->zOrder());
    return copy;
}

}  // namespace e2d::ui
