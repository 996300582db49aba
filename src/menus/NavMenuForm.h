#pragma once
// The navigation menu (window 3): the overlay over the hall and every station for the whole life of
// the game scene. It holds the fold-out menu (home, sound switch, camera), the coin board with its
// free-egg badge and its coin-gain animation, the Next button that ends a station's work, the
// full-window touch blocker, the leave dialogs and the coin board's step of the first-time guide.
// The ad corner with its video icons (NavAdCorner) and the face bubble of the stations
// (NavFaceBubble) live in files of their own beside it; the forms they open are opened through
// MenuOpenings.h.
//
// - It never listens for the back key itself: the hall and the stations post
//   "ENotify_Finish_GoBackMenu", which opens the leave dialogs here.
// - Its touch listener hears every touch that the menu's own elements do not take; while the menu
//   is unfolded such a touch folds it, and the touch goes on to whatever lies below.
// - Every delay is an action of the menu or of the element concerned, so it dies with that node.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "menus/NavAdCorner.h"
#include "menus/NavFaceBubble.h"
#include "ui/Form.h"

class Face;

namespace e2d::ui {
class Text;
}

class NavMenuForm : public Form {
  public:
    static constexpr const char* kCoinPicture = "imgs/common/ui_common_2.png";
    static constexpr int kFreeEggWait = 600;  // seconds between free eggs
    static constexpr float kMenuLockTime = 1.0f;

    // A constructed and initialised menu, or null.
    static NavMenuForm* create();
    ~NavMenuForm() override;

    bool init() override;
    void onEnter() override;
    // Folds an unfolded menu; never claims the touch.
    bool onTouchBegan(const e2d::Touch& touch) override;

    void finishVideoWatch(const std::string& key) override;
    // The coin count and the free-egg badge.
    void refresh(e2d::Object* sender) override;

    // The first-time guide's step: 0 coin board, 1 shop opened, 2 egg tab, 3 free egg pressed.
    virtual int getFirstGuidTag() const { return firstGuidTag_; }
    virtual void setFirstGuidTag(int tag) { firstGuidTag_ = tag; }

    // Menu modes of the game scene; both show the menu folded, without Back and Next.
    void showHallMenu();
    void showGameMenu();
    // Folded at once: the four items hidden and sent home in 0.2 s.
    void restoreDefualtStatus();

    // The fold-out menu; each locks Open and Close for 1 s.
    void showMenu();
    void hideMenu();
    void menuItemMoveTo(e2d::Node* element, e2d::Vec2 target, bool startOpaque, bool fadeIn, bool easeOut);

    // The free-egg badge: shown 600 s after the last free egg, else while the first free egg waits.
    void refreshPotFlag();
    // Coins flying from the point to the coin board and the "+amount" label; the caller has added
    // the coins already.
    void playAddCoinAnimation(e2d::Vec2 point, int count, int amount);
    void showShopForm(e2d::Object* sender);
    // The sender holds the egg type (an e2d::IntValue).
    void showEgg(e2d::Object* sender);

    // Next shows (at x, or 80 from the right edge when x is 0 or less) and runs the callback when
    // released; the callback stays stored until the next showNext.
    void showNext(std::function<void()> callback, float x);
    void hideNext();

    // The touch blocker over the menu and the screens below for the seconds.
    void showTouchEnabledDelay(float seconds);
    void showCaptureForm(e2d::Object* sender);
    // The leave dialogs: hall to the title, station to the hall, anything else to the hall anew.
    void goBackFrom(e2d::Object* sender);

    // The ad corner (NavAdCorner): 1 at the second place, 0 at home, any other where it is.
    void showAdPanelWith(int place);
    void playAdRewardCheck();
    void playVideoAvailableCheck();

    // The face bubble of the stations (NavFaceBubble).
    void showFaceStart();
    void updateFaceTime(float dt);
    void showBulletFace();
    void hideBulletFace();

    // The guide marker by the guide's step: the coin board for step 0, the point for 1 to 3.
    void showFirstGuid(e2d::Vec2 point);
    // The Open button takes touches again once the first-time guide is over.
    void setMenuEnabled();

    // An element of the menu's layout by name; a missing one is logged and null.
    e2d::ui::Widget* widget(const char* name) const;

    // What the menu holds, for the game's readers and the tests.
    e2d::Node* root() const { return root_; }
    int menuOpen() const { return menuOpen_; }
    bool isMenuLocked() const { return menuLocked_; }
    bool hasNextCallback() const { return static_cast<bool>(nextCallback_); }
    const Face* faceRecord() const { return faceBubble_.faceRecord(); }
    int faceTickCount() const { return faceBubble_.faceTickCount(); }
    int nextAdKind() const { return adCorner_.nextAdKind(); }
    std::int64_t lastAdShowTime() const { return adCorner_.lastAdShowTime(); }

  protected:
    NavMenuForm();

  private:
    void createUI();
    e2d::ui::Text* textNamed(const char* name) const;
    // Sets a widget's touch handler; a missing widget is skipped.
    void onTouchOf(e2d::ui::Widget* w,
                   void (NavMenuForm::*handler)(e2d::ui::Widget*, e2d::ui::TouchEventType));

    void onOpen(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onClose(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onHome(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onCapture(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onSoundOn(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onSoundOff(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void showSoundSwitch(bool soundOn);
    void onCoinBoard(e2d::ui::Widget* w, e2d::ui::TouchEventType type);
    void onNext(e2d::ui::Widget* w, e2d::ui::TouchEventType type);

    int firstGuidTag_ = 0;
    e2d::Node* root_ = nullptr;
    e2d::ui::Widget* panelTouchEnabled_ = nullptr;
    e2d::ui::Widget* btnBack_ = nullptr;
    e2d::ui::Widget* btnOpen_ = nullptr;
    e2d::ui::Widget* btnClose_ = nullptr;
    e2d::ui::Widget* btnHome_ = nullptr;
    e2d::ui::Widget* btnCapture_ = nullptr;
    e2d::ui::Widget* btnSoundOn_ = nullptr;
    e2d::ui::Widget* btnSoundOff_ = nullptr;
    e2d::ui::Widget* btnNext_ = nullptr;
    e2d::ui::Widget* panelGameMenu_ = nullptr;
    e2d::ui::Text* labelCoin_ = nullptr;
    e2d::ui::Text* labelAddCoin_ = nullptr;
    e2d::ui::Widget* imgPotFlag_ = nullptr;
    int menuOpen_ = 0;
    bool menuLocked_ = false;
    std::function<void()> nextCallback_;
    // Between a tap on Next and its callback, when the back key must not leave the station.
    bool nextPending_ = false;
    NavAdCorner adCorner_;
    NavFaceBubble faceBubble_;

    e2d::ui::Widget* imgCoinBg_ = nullptr;
};
