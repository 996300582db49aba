/*
 * Builds scenes and window-sized layers, feeds a layer's touch and key input to its virtual
 * handlers, and fills a rectangle for colour layers. The static creators pass each new object and
 * its init result through finish(). A layer creates a listener when that input is first switched
 * on and keeps it for reuse; the enabled flags, not the listener pointers, say whether input is
 * wanted. onEnter() uses those flags to restore missing registrations.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"

namespace e2d {

namespace {
// The init call is evaluated before this runs, so a failed object is deleted before it reaches the
// autorelease pool, and the caller gets null.
template <class T>
T* finish(T* n, bool ok) {
    if (!ok) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}
}  // namespace

Scene* Scene::create() {
    auto* s = new Scene();
    return finish(s, s->init());
}

bool Scene::init() {
    setAnchorIgnored(true);
    setAnchor(Vec2(0.5f, 0.5f));
    setContentSize(Engine::instance().winSize());
    return true;
}

void Scene::addPopLayer(Node* popUp, int z) {
    if (popUp) addChild(popUp, z);
}

Layer* Layer::create() {
    auto* l = new Layer();
    return finish(l, l->init());
}

bool Layer::init() {
    setAnchorIgnored(true);
    setAnchor(Vec2(0.5f, 0.5f));
    setContentSize(Engine::instance().winSize());
    return true;
}

Layer::~Layer() {
    // The handlers point at this layer.
    EventDispatcher& dispatcher = Engine::instance().dispatcher();
    // Another reference can keep the listener alive after this layer, so its handlers, which
    // capture a raw this, are emptied as well as unregistered.
    if (touch_) {
        dispatcher.removeListener(touch_.get());
        touch_->onBegan = nullptr;
        touch_->onMoved = touch_->onEnded = touch_->onCancelled = nullptr;
    }
    if (key_) {
        dispatcher.removeListener(key_.get());
        key_->onPressed = key_->onReleased = nullptr;
    }
}

void Layer::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on)
        registerTouch();
    else if (touch_)
        Engine::instance().dispatcher().removeListener(touch_.get());
}

// Works before touch is enabled too: the flag is stored, and registerTouch() applies it.
void Layer::setSwallowsTouches(bool on) {
    swallows_ = on;
    if (touch_) touch_->setSwallowsTouches(on);
}

void Layer::setKeyEnabled(bool on) {
    if (on == keyEnabled_) return;
    keyEnabled_ = on;
    if (on)
        registerKey();
    else if (key_)
        Engine::instance().dispatcher().removeListener(key_.get());
}

void Layer::registerTouch() {
    if (!touch_) {
        touch_ = TouchListener::create();
        touch_->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
        touch_->onMoved = [this](const Touch& t) { onTouchMoved(t); };
        touch_->onEnded = [this](const Touch& t) { onTouchEnded(t); };
        touch_->onCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    }
    // Runs on reuse as well; the isRegistered() test below makes repeated calls harmless.
    touch_->setSwallowsTouches(swallows_);
    if (!touch_->isRegistered()) Engine::instance().dispatcher().addListener(touch_.get(), this);
}

void Layer::registerKey() {
    if (!key_) {
        key_ = KeyListener::create();
        key_->onPressed = [this](KeyEvent& e) { onKeyPressed(e); };
        key_->onReleased = [this](KeyEvent& e) { onKeyReleased(e); };
    }
    if (!key_->isRegistered()) Engine::instance().dispatcher().addListener(key_.get(), this);
}

void Layer::onEnter() {
    Node::onEnter();
    // After an engine reset the dispatcher has forgotten the listeners.
    if (touchEnabled_) registerTouch();
    if (keyEnabled_) registerKey();
}

ColorLayer* ColorLayer::create(Color4B color) {
    Size s = Engine::instance().winSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* l = new ColorLayer();
    return finish(l, l->initWithColor(color, width, height));
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init(), which sets the window size. A colour of (255, 0, 0, 128) then
    // becomes colour (255, 0, 0) and opacity 128.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

// Alpha comes from the opacity passed in, so fading the node fades the fill.
void ColorLayer::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    Size s = contentSize();
    ctx.fillRect(Rect(0, 0, s.width, s.height), world, Color4B(color.r, color.g, color.b, opacity));
}

}  // namespace e2d
