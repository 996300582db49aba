#pragma once
// Base of every UI element: a node that takes touches, reports them, and can be copied as a
// template.
//
// Touch rules, stated once:
// - A touch-enabled widget registers one touch listener on itself (scene-graph priority: what is
//   drawn on top hears first). It claims a touch that begins on it and, unless
//   setSwallowsTouches(false), hides that touch from everything below.
// - A touch begins on a widget when the widget is enabled, it and every ancestor are visible, and
//   the point lies inside its world rectangle and inside the rectangle of every clipping ancestor
//   (a list view), so a row scrolled out of sight takes no touch.
// - A claimed touch stays with the widget wherever it moves. Its release reports ENDED, then a
//   click, when it lands inside the widget and the widget is still enabled and shown; otherwise,
//   and when the touch is cancelled, it reports CANCELED.
// - A widget paused or hidden while it holds touches cancels them at once (CANCELED, no click) and
//   ignores the rest of those touches: a paused widget hears nothing more, so it would stay pressed.
// - Every finger that begins on the widget reaches the handler; the game ignores what it must.
// - The listener stays registered while the widget lives, so a widget removed and added again
//   takes touches as soon as it is back on the stage.
//
// Defaults: colour and opacity cascade to children; anchor centred (panels: bottom left); a
// widget with no size takes the size of the first picture it loads.

#include <functional>
#include <map>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace e2d::ui {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Widget : public Node {
  public:
    using TouchHandler = std::function<void(Widget*, TouchEventType)>;
    using ClickHandler = std::function<void(Widget*)>;

    static Widget* create();
    ~Widget() override;

    // Touch.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowsTouches(bool on);
    bool swallowsTouches() const { return swallows_; }
    // A disabled widget takes no touch (and buttons show their disabled look).
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // A finger is held on the widget and is inside it now.
    bool isPressed() const;
    void onTouch(TouchHandler fn) { touchHandler_ = std::move(fn); }
    void onClick(ClickHandler fn) { clickHandler_ = std::move(fn); }
    // Where the latest touch began, last moved and ended, in world coordinates.
    Vec2 touchStartPoint() const { return touchStart_; }
    Vec2 touchMovePoint() const { return touchMove_; }
    Vec2 touchEndPoint() const { return touchEnd_; }
    // The finger (Touch::id) of the event being reported, so a handler can follow one finger.
    int touchId() const { return touchId_; }
    // The point lies inside the world rectangle and inside every clipping ancestor's.
    bool hitTest(Vec2 world) const;
    // What a touch beginning there checks: enabled, shown with every ancestor, hitTest.
    bool takesTouchAt(Vec2 world) const;
    // The registered listener (null while touch is off), for tests and hosts.
    TouchListener* touchListener() const { return touchEnabled_ ? listener_.get() : nullptr; }

    // Content size follows the picture after each load.
    void setSizeFromPicture(bool on);
    bool isSizeFromPicture() const { return sizeFromPicture_; }

    // A deep copy: this widget and its child widgets and nodes with names, tags, pictures, sizes,
    // anchors, positions, scales, rotations, visibility, colours, opacities and touch flags.
    // Handlers, actions and schedules are not copied. Autoreleased.
    Widget* clone() const;

    // Children are clipped to this widget's rectangle (drawing and touches).
    virtual bool clipsChildren() const { return false; }

    void onEnter() override;
    void onExit() override;
    void pause() override;
    void setVisible(bool visible) override;

  protected:
    Widget();
    // A new, empty widget of the same kind, autoreleased.
    virtual Widget* createCloneInstance() const;
    // Copies the kind's own state; overrides call the base first.
    virtual void copyProperties(const Widget& from);
    virtual void copyChildren(const Widget& from);
    // The picture's size changed (a load): take it when asked to or when the widget has no size.
    virtual void pictureSizeChanged(Size pictureSize);
    // The widget's own picture size (zero without one), for setSizeFromPicture(true).
    virtual Size pictureSize() const { return Size(); }

    // Hooks for kinds that act on touches themselves (a list view scrolls).
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    // A touch taken away (paused, hidden, cancelled by the system); by default an end.
    virtual void touchCancelled(const Touch& t) { touchEnded(t); }

    static void copyNodeProperties(Node& to, const Node& from);
    // A copy of any child: widgets through clone(), other nodes as plain nodes.
    static Node* cloneNode(const Node* node);

  private:
    bool began(const Touch& t);
    void moved(const Touch& t);
    void ended(const Touch& t, bool cancelled);
    void fire(TouchEventType type);
    void cancelTouches();
    void registerListener();

    Ref<TouchListener> listener_;
    bool touchEnabled_ = false;
    bool swallows_ = true;
    bool enabled_ = true;
    bool sizeFromPicture_ = false;
    TouchHandler touchHandler_;
    ClickHandler clickHandler_;
    Vec2 touchStart_, touchMove_, touchEnd_;
    int touchId_ = 0;
    std::map<int, bool> held_;  // touch id -> inside now
};

}  // namespace e2d::ui
