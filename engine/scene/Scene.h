#pragma once
// Scenes are the roots the engine runs; layers are full-window nodes that hold listeners; colour
// layers fill their rectangle with one colour. All three sit with their origin at their position.

#include "engine/scene/Node.h"

namespace e2d {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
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
