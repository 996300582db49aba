#pragma once
// Scenes are the roots the engine runs; layers are full-window nodes that hold listeners; colour
// layers fill their rectangle with one colour. All three sit with their origin at their position.
//
// A layer's own input: setTouchEnabled(true) gives it one touch listener at its scene-graph
// priority whose handlers are the layer's onTouch* overrides (a touch is claimed when onTouchBegan
// answers true, and a claimed touch is swallowed unless setSwallowsTouches(false));
// setKeyEnabled(true) gives it a key listener whose handlers are onKeyPressed / onKeyReleased.
// Like every scene-graph listener they hear nothing while the layer is off the stage or paused;
// visibility is not checked. Both stay registered until switched off or the layer goes.

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace e2d {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

    // Where pop-ups go: a child of the scene at z, in front of the scene's own layers. A scene
    // that keeps its pop-ups elsewhere says so here.
    virtual void addPopLayer(Node* popUp, int z);

  protected:
    Scene() = default;
};

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowsTouches(bool on);
    bool swallowsTouches() const { return swallows_; }
    void setKeyEnabled(bool on);
    bool isKeyEnabled() const { return keyEnabled_; }
    // The registered listeners (null while switched off), for tests and hosts.
    TouchListener* touchListener() const { return touchEnabled_ ? touch_.get() : nullptr; }
    KeyListener* keyListener() const { return keyEnabled_ ? key_.get() : nullptr; }

    virtual bool onTouchBegan(const Touch& touch) { return false; }
    virtual void onTouchMoved(const Touch& touch) {}
    virtual void onTouchEnded(const Touch& touch) {}
    virtual void onTouchCancelled(const Touch& touch) {}
    virtual void onKeyPressed(KeyEvent& event) {}
    virtual void onKeyReleased(KeyEvent& event) {}

    void onEnter() override;

  protected:
    Layer() = default;

  private:
    void registerTouch();
    void registerKey();

    Ref<TouchListener> touch_;
    Ref<KeyListener> key_;
    bool touchEnabled_ = false;
    bool swallows_ = true;
    bool keyEnabled_ = false;
};

class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    ColorLayer() = default;
};

}  // namespace e2d
