#pragma once
// A vertical list of widgets that scrolls by hand.
//
// - Items are stacked from the top of the scrolled content, one item margin apart, each centred
//   across the list's width; relayout() does it again after an item changed size (adding,
//   inserting and removing lay out at once). The scroll position is kept as a percentage across
//   layouts: 0 shows the top, 100 the bottom.
// - Widgets added with addChild become items at the end; other nodes sit in the scrolled content
//   where they are put, outside the stacking. Removing an item from its parent (removeFromParent)
//   takes it out of the list too.
// - A finger moves the content with it. Past either end the content follows at half the finger's
//   pace, at most a quarter of the list's height (content shorter than the list is always past an
//   end). Let go there, it springs back to the end in kSpringBackTime with an ease-out.
// - Let go inside, the list keeps the finger's speed over its last kFlingWindow of moves (a fling)
//   and slows exponentially: each frame the content moves by speed × dt, then the speed is
//   multiplied by exp(-kFlingDecay × dt), until it falls under kStopSpeed. A fling that reaches an
//   end runs on past it, braked by exp(-kBounceBrake × dt) a frame, until it stops or reaches the
//   quarter height, then springs back. A new touch catches the moving list where it is.
// - Scroll events: SCROLLING for every finger move or fling frame that scrolls inside the ends;
//   BOUNCE_TOP / BOUNCE_BOTTOM once per bounce, when the content first goes past the top / bottom
//   end (the move or frame that does it fires no SCROLLING); the next bounce needs the content back
//   at or inside the ends first. Springing back fires nothing.
// - jumpToPercent and scrollToPercent(percent) move at once; scrollToPercent(percent, seconds)
//   moves there in that time, with an ease-out when `attenuated`, linearly otherwise. Neither fires
//   a scroll event, and a touch stops the move where it is.
// - A drag scrolls the list when the list's own listener has the touch: the list is touch-enabled
//   and no item claimed the touch first. Items are drawn above the list, so an item that takes
//   touches keeps a drag that starts on it and the list stays put; a drag on empty list space, or
//   on an item that takes no touches, scrolls. An item that does not swallow lets the list scroll
//   under its drag. Turning the list's touch off stops hand scrolling only: items keep their
//   touches.
// - The list is touch-enabled from the start. Drawing and touches are clipped to its rectangle,
//   with the scroll bar drawn above the items while there is something to scroll.

#include <functional>
#include <vector>

#include "engine/ui/Panel.h"

namespace e2d::ui {

enum class ScrollEvent { SCROLLING, BOUNCE_TOP, BOUNCE_BOTTOM };

class ListView : public Panel {
  public:
    using ScrollHandler = std::function<void(ListView*, ScrollEvent)>;

    static ListView* create();
    static ListView* create(Size size);
    ~ListView() override;

    // Items, in list order.
    void appendItem(Widget* item);
    void insertItem(Widget* item, std::size_t index);  // past the end appends
    void removeItem(std::size_t index);                // with clean-up; out of range does nothing
    void clearItems();
    const std::vector<Widget*>& items() const { return items_; }
    Widget* itemAt(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    int indexOf(const Widget* item) const;  // -1 when not an item
    void setItemMargin(float margin);
    float itemMargin() const { return margin_; }
    void relayout();

    // Scrolling.
    static constexpr float kFlingWindow = 0.1f;      // seconds of moves the fling speed is taken from
    static constexpr float kFlingDecay = 4.0f;       // per second
    static constexpr float kStopSpeed = 20.0f;       // points per second
    static constexpr float kBounceBrake = 40.0f;     // per second, past an end
    static constexpr float kSpringBackTime = 0.25f;  // seconds
    static constexpr float kElasticPace = 0.5f;      // of the finger's move, past an end

    void scrollToPercent(float percent);
    void scrollToPercent(float percent, float seconds, bool attenuated = true);
    void jumpToPercent(float percent);
    float scrollPercent() const;
    void onScroll(ScrollHandler fn) { scrollHandler_ = std::move(fn); }
    void setScrollBarShown(bool on) { scrollBarShown_ = on; }
    bool isScrollBarShown() const { return scrollBarShown_; }
    // The node that holds the items and moves when the list scrolls.
    Node* innerContainer() const { return content_; }
    float innerHeight() const;
    // Moving on its own now: a fling, a spring back or a timed scroll.
    bool isAutoScrolling() const { return motion_ != Motion::None; }
    // Past an end now (during a drag, a fling past the end or a spring back).
    bool isBouncing() const;

    using Panel::addChild;
    void addChild(Node* child, int z) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void setContentSize(Size s) override;
    bool clipsChildren() const override { return true; }

    // The bar node draws through this.
    void drawScrollBar(RenderContext& ctx, const Affine& world, uint8_t opacity);

  protected:
    ListView();
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    void copyChildren(const Widget& from) override;
    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;
    void touchCancelled(const Touch& t) override;
    void onEnter() override;
    bool childClip(Rect& rect) const override;

  private:
    void itemLeaving(Node* child);
    void contentCleared();
    float scrollRange() const;
    void setContentOffset(float y);  // clamped to the ends
    void fireScroll(ScrollEvent e);
    // Places the content at y, which may lie past an end; fires the bounce of a new bounce, else
    // SCROLLING when asked and the content moved inside the ends.
    void moveContent(float y, bool scrolling);
    float overscroll(float y) const;  // past the bottom end > 0, past the top < 0
    float maxOverscroll() const;
    void step(float dt);
    void startSpringBack();
    void letGo(bool fling);

    enum class Motion { None, Fling, SpringBack, Timed };
    struct Sample {
        double time;
        float y;
    };

    Node* content_ = nullptr;
    Node* scrollBar_ = nullptr;
    std::vector<Widget*> items_;
    float margin_ = 0;
    bool scrollBarShown_ = true;
    ScrollHandler scrollHandler_;

    // The finger that drags, and where it would put the content without the ends' resistance.
    bool dragging_ = false;
    int dragId_ = 0;
    float fingerY_ = 0;
    std::vector<Sample> samples_;  // the content's places in the drag's last moments
    bool bounced_ = false;         // the content went past an end and has not come back yet
    Motion motion_ = Motion::None;
    float speed_ = 0;            // a fling's, points per second
    float fromY_ = 0, toY_ = 0;  // a spring back's or timed scroll's ends
    float toPercent_ = 0;        // a timed scroll's target, kept across layouts
    double elapsed_ = 0, duration_ = 0;
    bool attenuated_ = true;
};

}  // namespace e2d::ui
