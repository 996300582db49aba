#pragma once
// One entry of a station's choice list: the picture of a tool or a decoration in a cell of fixed
// size, with a coin or video badge while the item is locked.
//
// The lock rule (refresh): a free item, or one already unlocked for good, is saved as unlocked. A
// video item that cannot be offered now (no network or no video ready) and has no video unlock
// in this run becomes a coin item in the shared record for the rest of the run. The item is
// locked while it has no permanent unlock, no video unlock and a lock type other than free; the
// badge then says how it unlocks (video only while a video can be played).
//
// Touches (only while ItemTouchEnabled): a release within 3 units of the press is a tap; a locked
// entry's tap opens the coin-unlock dialog or the owner's video offer, an unlocked entry's tap runs
// ClickCallback; after any tap the entry takes no touch for 0.5 s. An unlocked entry moved more
// than 3 units is a drag, reported to the touch callback as phases 0 (start), 1 (move), 2 (end).

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "ui/EItemType.h"

class Decoration;
class Form;
class Props;

class ListItemNode : public e2d::ui::Widget {
  public:
    enum TouchPhase { TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2 };
    using TouchCallBack = std::function<void(ListItemNode*, int phase)>;
    using ClickHandler = std::function<void(e2d::ui::Widget*)>;

    // The farthest a finger may move and still tap.
    static constexpr float kTapSlop = 3.0f;
    static constexpr float kTapGuard = 0.5f;

    // A built entry, or null when the layout cannot be built. An id without a record builds an
    // entry that shows no item and takes no tap.
    static ListItemNode* create(Form* owner, EItemType type, int itemId, e2d::Size cellSize);

    // Lays the entry out again and applies the lock rule.
    void refresh();
    Props* getPropData() const { return prop_; }
    Decoration* getDecoData() const { return decoration_; }
    e2d::ui::Widget* getTouchWidget() const { return panel_; }
    void setTouchCallBack(TouchCallBack fn) { touchCallBack_ = std::move(fn); }

    // The result of the last lock check.
    bool isUnlocked() const { return unlocked_; }
    EItemType itemType() const { return type_; }
    Form* ownerForm() const { return owner_; }

    // The entry reacts to touches only while set; the stations write it directly.
    bool ItemTouchEnabled = false;
    // Runs with the touch panel on a tap of an unlocked entry; the stations write it directly.
    ClickHandler ClickCallback;

  protected:
    ListItemNode() = default;
    bool build(Form* owner, EItemType type, int itemId, e2d::Size cellSize);
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    // A copy builds its own panel.
    void copyChildren(const Widget&) override {}

  private:
    // The record's fields, whichever kind it is.
    bool hasItem() const { return prop_ || decoration_; }
    std::string itemKey() const;
    int lockType() const;
    std::string firstPicture() const;
    // A video item that cannot be offered now becomes a coin item for the rest of the run.
    void lowerVideoLock();
    bool isLocked() const;

    void onPanelTouch(e2d::ui::TouchEventType type);
    void onTap();
    void openUnlockDialog();
    void reportDrag(int phase);

    Form* owner_ = nullptr;
    e2d::Size cellSize_;
    e2d::ui::Widget* panel_ = nullptr;
    e2d::Node* icon_ = nullptr;
    e2d::Node* coinBadge_ = nullptr;
    e2d::Node* videoBadge_ = nullptr;
    EItemType type_ = ITEM_TYPE_PROPS;
    int itemId_ = 0;
    Props* prop_ = nullptr;
    Decoration* decoration_ = nullptr;
    TouchCallBack touchCallBack_;
    e2d::Vec2 touchStart_;
    bool dragStarted_ = false;
    bool unlocked_ = false;
};
