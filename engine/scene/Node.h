#pragma once
// The scene-graph node every visible thing derives from. Its life cycle, stated once:
// - enter(): runs when the node becomes part of the running scene (added to a running parent, its
//   scene starts running, or its scene comes back after a pop). exit(): when it leaves (removed,
//   scene replaced, scene covered by a push). Subclasses override onEnter/onExit and call the base.
// - A node's actions, schedules and scene-graph listeners run only while it is running and not
//   paused; until then they wait, nothing is lost.
// - Removal with clean-up stops the node's and its subtree's actions and schedules for good;
//   removal without clean-up keeps them, and they run again once the node is back on the stage.
// - A node's parent holds one reference; removal releases it, which destroys a node nobody else holds.
//   To move a node to another parent, retain it across the move.
// - pause() is the node's own switch: it survives leaving and re-entering the stage.
// - Handlers may add, remove or destroy nodes (also the node whose handler runs) during entry, exit
//   and every callback; a node taken off the stage while it enters stops entering.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

class Action;
class Listener;
class Scene;
class RenderContext;

using TimerFn = std::function<void(float)>;

class Node : public Object {
  public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Children. Adding a running parent's child enters it; z orders drawing (ascending, ties in
    // the order added, negative z below the parent's own content).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void addChild(Node* child, int z, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;  // direct children only
    // The one search by name: the first node with that name depth-first in drawing order, this
    // node itself first; it goes into nested layouts, plain nodes and list items alike. Null when
    // none has it.
    Node* findByName(const std::string& name) const;
    // Every node with that name, in the same order.
    void findAllByName(const std::string& name, std::vector<Node*>& out) const;
    const std::vector<Node*>& children() const;  // in drawing order
    std::size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    Scene* scene() const;  // the scene this node is in, or null

    // Identity.
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }

    // Drawing order. A node given a new z goes after the nodes already at that z.
    void setZOrder(int z);
    int zOrder() const { return z_; }
    // Position of this node among everything drawn in the last ordering walk (for tests and input).
    unsigned arrivalOrder() const { return arrival_; }

    // Transform.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    virtual void setPosition(Vec2 p);
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 position() const { return position_; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setScale(float s) { setScale(s, s); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }  // uniform read: the x scale
    virtual void setRotation(float degrees);
    float rotation() const { return rotation_; }
    virtual void setAnchor(Vec2 a);
    Vec2 anchor() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size contentSize() const { return size_; }
    // Layers and scenes sit with their origin at their position whatever their anchor.
    void setAnchorIgnored(bool ignored);
    bool isAnchorIgnored() const { return anchorIgnored_; }

    // Geometry.
    Affine localTransform() const;  // node space -> parent space
    Affine worldTransform() const;  // node space -> world (scene) space
    Vec2 toWorld(Vec2 local) const { return worldTransform().apply(local); }
    Vec2 toLocal(Vec2 world) const { return worldTransform().inverse().apply(world); }
    Rect boundingBox() const;  // in the parent's space

    // Visibility: hidden nodes and their subtrees are not drawn.
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    bool isVisibleInTree() const;  // own and every ancestor's

    // Colour and opacity. Cascading passes this node's displayed value on to its children.
    virtual void setColor(Color3B c);
    Color3B color() const { return color_; }
    Color3B displayedColor() const;
    virtual void setOpacity(uint8_t o);
    uint8_t opacity() const { return opacity_; }
    uint8_t displayedOpacity() const;
    void setOpacityCascades(bool on) { cascadeOpacity_ = on; }
    bool opacityCascades() const { return cascadeOpacity_; }
    void setColorCascades(bool on) { cascadeColor_ = on; }
    bool colorCascades() const { return cascadeColor_; }

    // Actions. runAction starts the action on this node at once; it steps from the next frame on,
    // whichever part of a frame it was started in. A node's actions step in the order started.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    std::size_t runningActionCount() const;
    // Holds this node's own actions, schedules and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }
    // Running and not paused: what decides whether its actions, schedules and listeners run.
    bool isActive() const { return running_ && !paused_; }

    // Schedules, named by a key. An interval of 0 calls every frame; otherwise the first call comes
    // one interval after scheduling. Scheduling a key that is already scheduled changes nothing.
    void schedule(TimerFn fn, float interval, const std::string& key);
    void schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(TimerFn fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Life cycle.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree for good.
    virtual void cleanup();

    // Drawing: visit() draws this node and its subtree in drawing order (hidden subtrees left out)
    // with this node's world transform and displayed colour; a renderer visits the running scene,
    // a render target any node. Nodes that draw override draw().
    void visit(RenderContext& ctx);
    virtual void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {}
    void sortChildren() const;

    // Listeners attached to this node (scene-graph priority), kept by the event dispatcher.
    const std::vector<Listener*>& listeners() const { return listeners_; }

    // The engine's own bookkeeping; not for game code.
    void attachListener_(Listener* l);
    void detachListener_(Listener* l);
    void stepActions_(float dt);
    void enterTree_();
    void exitTree_();
    std::size_t actionSlot_ = static_cast<std::size_t>(-1);

  protected:
    Node();
    virtual void onTransformChanged() {}
    // A node-space rectangle its children are clipped to while drawn; false for none.
    virtual bool childClip(Rect& rect) const { return false; }

  private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void compactActions();
    void visitTree(RenderContext& ctx, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor,
                   bool parentCascadesOpacity, bool parentCascadesColor);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;
    struct RunningAction {
        Ref<Action> action;
        unsigned long frame;  // the frame it was started in: it steps from the next one on
    };
    std::vector<RunningAction> actions_;
    bool steppingActions_ = false;
    std::vector<Listener*> listeners_;

    std::string name_;
    int tag_ = -1;
    int z_ = 0;
    unsigned arrival_ = 0;

    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    Vec2 anchor_;
    Size size_;
    bool anchorIgnored_ = false;

    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = false;
    unsigned exits_ = 0;    // counts exits, so an entry can tell that a handler took the node off again
    bool leaving_ = false;  // part of a removeAllChildren under way
};

}  // namespace e2d
