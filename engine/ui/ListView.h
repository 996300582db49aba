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
// - scrollToPercent and jumpToPercent move at once and fire no scroll event. Only a drag does:
//   SCROLLING for every move that scrolls, BOUNCE_TOP / BOUNCE_BOTTOM for a move that tries to
//   go past the top / bottom end (the content stops at the end; content shorter than the list
//   bounces at once).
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
    void scrollToPercent(float percent);
    void jumpToPercent(float percent);
    float scrollPercent() const;
    void onScroll(ScrollHandler fn) { scrollHandler_ = std::move(fn); }
    void setScrollBarShown(bool on) { scrollBarShown_ = on; }
    bool isScrollBarShown() const { return scrollBarShown_; }
    // The node that holds the items and moves when the list scrolls.
    Node* innerContainer() const { return content_; }
    float innerHeight() const;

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
    void touchMoved(const Touch& t) override;
    bool childClip(Rect& rect) const override;

  private:
    void itemLeaving(Node* child);
    void contentCleared();
    float scrollRange() const;
    void setContentOffset(float y);
    void fireScroll(ScrollEvent e);

    Node* content_ = nullptr;
    Node* scrollBar_ = nullptr;
    std::vector<Widget*> items_;
    float margin_ = 0;
    bool scrollBarShown_ = true;
    ScrollHandler scrollHandler_;
};

}  // namespace e2d::ui
