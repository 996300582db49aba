#pragma once
// The coin-unlock dialog (window 32): the picture and coin price of one locked item - a tool or a
// decoration of a station's list, or a station of the hall - with a button that unlocks it for
// good for its price and shows the reward pop-up, a button to the shop, and a close button. With
// too few coins the unlock button says so (message 3) and leads to the shop.
//
// The opener creates it, writes the item's id, type and category, then shows it; the picture and
// price are filled in when it enters the scene:
//   category 1, type 1..3: the tool of that kind and id (first picture, Price);
//   category 1, type 0:    the hall station of that id (second picture, Price);
//   category 2, type 1..6: the decoration of that id (first picture, Coin).
// Any other combination selects nothing: no picture or price, and the unlock button does nothing;
// nor does it for an item without a key (no coins are taken).

#include <string>

#include "engine/ui/Widget.h"
#include "ui/EItemType.h"
#include "ui/Form.h"

class UnlockItemForm : public Form {
  public:
    static constexpr int kNoCoinsMessage = 3;
    // The analytics event of a hall station's unlock is the station's id plus this.
    static constexpr int kStationEventOffset = 6;

    // A constructed and initialised dialog, or null.
    static UnlockItemForm* create();

    bool init() override;
    void onEnter() override;

    // Over the running scene at the pop-up z-order.
    void show();
    // The close animation, then the dialog removes itself. The back key calls it too.
    void closeForm(e2d::Object* sender) override;
    // Unlocks the selected item for good, shows the reward pop-up (its OK posts "ENotify_Refresh"),
    // takes the price from the coins (never below 0) and closes. Nothing without a record.
    void unlockWithCoins();

    int getItemId() const { return itemId_; }
    void setItemId(int id) { itemId_ = id; }
    int getItemType() const { return itemType_; }
    void setItemType(int type) { itemType_ = type; }
    EItemType getItemCategory() const { return itemCategory_; }
    void setItemCategory(EItemType category) { itemCategory_ = category; }

    e2d::Node* root() const { return root_; }

  protected:
    UnlockItemForm();

  private:
    // What the three fields select.
    struct Selection {
        bool found = false;
        bool hallStation = false;
        std::string key;
        std::string picture;
        int price = 0;
        int msgId = 0;
    };
    Selection selection() const;

    void createUI();
    void onUnlockTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type);
    void onShopTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type);
    void onCloseTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type);
    // From now on the dialog takes no touch: it is giving way to the shop.
    void blockTouches();

    int itemId_ = 0;
    int itemType_ = 0;
    EItemType itemCategory_ = static_cast<EItemType>(0);
    e2d::Node* root_ = nullptr;
    bool closing_ = false;
};
