#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"

namespace e2d {

namespace {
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
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(RenderContext&, const Affine&, uint8_t, Color3B) {}

}  // namespace e2d
