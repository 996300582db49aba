/*
 * Builds the menu from its layout and turns taps and notifications into pop-ups, screen changes
 * and coin animations. Buttons give their feedback when a touch begins and do their work when it
 * ends, mostly after a delay that runs as an action of the button or of the form. The fold-out
 * items share menuOpen_ for their state and menuLocked_ for the time they fly; Next and the leave
 * dialog share nextPending_. Coin counts are read from the save and never changed here. The ad
 * corner and the face bubble search the same layout and get their calls passed on.
 */
#include "menus/NavMenuForm.h"

#include <vector>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "menus/HomeForm.h"
#include "menus/MenuOpenings.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/FShake.h"
#include "ui/ScreenHost.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

using e2d::ui::TouchEventType;

constexpr int kLeaveGameMessage = 10;
constexpr int kLeaveStationMessage = 13;
constexpr int kLeaveOtherMessage = 1;

constexpr int kFreeEggPrize = 25;  // the EggDrop every egg of type 1 or more gives
constexpr float kBlockTime = 0.5f;
constexpr float kGuardTime = 0.5f;
// As long as kBlockTime, so a button's work begins about when the blocker goes away.
constexpr float kButtonDelay = 0.5f;

void playEffect(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

bool savedBool(SAVE_ID id) {
    return SaveManage::getInstance()->getBoolSave(id, false);
}

// Null when no guide is open or the window found is of another type, so callers have to check.
UIGuideForm* guideOverlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// The default music scene of the screen shown: 1 the hall, 2 the stations.
int musicScene() {
    return ScreenHost::runningWindow() == WINDOW_ID_HALL ? 1 : 2;
}

// Does nothing when no screen host is running.
void showHall() {
    if (ScreenHost* host = ScreenHost::running()) host->showWinForm(WINDOW_ID_HALL);
}

void setTouch(e2d::ui::Widget* w, bool on) {
    if (w) w->setTouchEnabled(on);
}

void setShown(e2d::Node* n, bool on) {
    if (n) n->setVisible(on);
}

}  // namespace

NavMenuForm* NavMenuForm::create() {
    auto* form = new NavMenuForm();
    // A form whose init fails is deleted here, and its destructor takes back the observers and the
    // video listener that the constructor had already added.
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

// The two helpers receive the menu before it is fully built and may only keep the reference; their
// elements are looked up in createUI.
NavMenuForm::NavMenuForm() : Form(WINDOW_ID_NAV_MENU), adCorner_(*this), faceBubble_(*this) {
    enableBackKey_ = false;
    e2d::Notifications& centre = e2d::Notifications::instance();
    centre.addObserver(this, Notify::kGoBackMenu, [this](e2d::Object* sender) { goBackFrom(sender); });
    centre.addObserver(this, Notify::kShowShop, [this](e2d::Object* sender) { showShopForm(sender); });
    centre.addObserver(this, Notify::kRefresh, [this](e2d::Object* sender) { refresh(sender); });
    centre.addObserver(this, Notify::kShowEgg, [this](e2d::Object* sender) { showEgg(sender); });
    // A watched rewarded video that the menu asked for reaches finishVideoWatch.
    addVideoListener();
}

NavMenuForm::~NavMenuForm() {
    // The observers' lambdas hold this form's address, so a notification posted after its end
    // would run on a dead object if they stayed.
    e2d::Notifications::instance().removeAllObservers(this);
    removeVideoListener();
    nextCallback_ = nullptr;
}

bool NavMenuForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void NavMenuForm::onEnter() {
    Form::onEnter();
    // The save may have changed while the menu was outside a scene, so coins and pot flag are read
    // anew on each entry.
    refresh(nullptr);
}

// Finds an element by name, or gives null when it is missing or is no widget. The error is logged
// only if the layout itself loaded; otherwise createUI's single message would be followed by one
// for each element.
e2d::ui::Widget* NavMenuForm::widget(const char* name) const {
    auto* w = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, name));
    if (!w && root_)
        e2d::logError("NavMenuForm: \"%s\" has no %s; it is left out", LayoutFile::kNavMenu, name);
    return w;
}

e2d::ui::Text* NavMenuForm::textNamed(const char* name) const {
    auto* t = dynamic_cast<e2d::ui::Text*>(getChildWidgetByName(root_, name));
    if (!t && root_)
        e2d::logError("NavMenuForm: \"%s\" has no text %s; it is left out", LayoutFile::kNavMenu, name);
    return t;
}

void NavMenuForm::onTouchOf(e2d::ui::Widget* w,
                            void (NavMenuForm::*handler)(e2d::ui::Widget*, e2d::ui::TouchEventType)) {
    if (!w) return;
    w->onTouch(
        [this, handler](e2d::ui::Widget* element, TouchEventType type) { (this->*handler)(element, type); });
}

// Looks up the elements and sets their starting state. A layout that fails to load is not fatal:
// the lookups give null, the members stay null, and the later methods test for that.
void NavMenuForm::createUI() {
    GTools* tools = GTools::getInstance();
    const e2d::Size win = e2d::Engine::instance().winSize();

    root_ = e2d::LayoutReader::load(LayoutFile::kNavMenu);
    if (!root_) {
        e2d::logError("NavMenuForm: \"%s\" gave no layout; the menu shows nothing", LayoutFile::kNavMenu);
    } else {
        addChild(root_);
    }

    panelGameMenu_ = widget("Panel_GameMenu");
    setShown(panelGameMenu_, false);

    btnOpen_ = widget("Btn_Open");
    if (btnOpen_) {
        onTouchOf(btnOpen_, &NavMenuForm::onOpen);
        // During the first-time guide the menu cannot be unfolded; setMenuEnabled gives the button
        // its touches back.
        if (savedBool(SAVE_ID_BOOL_IS_FIRST_GUID)) btnOpen_->setTouchEnabled(false);
        saveWidgetPosition(btnOpen_);
        tools->layoutTop(btnOpen_);
    }
    btnClose_ = widget("Btn_Close");
    if (btnClose_) {
        onTouchOf(btnClose_, &NavMenuForm::onClose);
        saveWidgetPosition(btnClose_);
        tools->layoutTop(btnClose_);
        btnClose_->setVisible(false);
    }
    btnBack_ = widget("Btn_Back");
    if (btnBack_) {
        tools->layoutTop(btnBack_);
        saveWidgetPosition(btnBack_);
        btnBack_->setTouchEnabled(true);
    }
    btnHome_ = widget("Btn_Home");
    if (btnHome_) {
        onTouchOf(btnHome_, &NavMenuForm::onHome);
        saveWidgetPosition(btnHome_);
        tools->layoutTop(btnHome_);
        btnHome_->setVisible(false);
    }
    // These three record their home after the top alignment, unlike the three above.
    const struct {
        e2d::ui::Widget** slot;
        const char* name;
        void (NavMenuForm::*handler)(e2d::ui::Widget*, e2d::ui::TouchEventType);
    } alignedItems[] = {
        {&btnCapture_, "Btn_Capture", &NavMenuForm::onCapture},
        {&btnSoundOn_, "Btn_SoundOn", &NavMenuForm::onSoundOn},
        {&btnSoundOff_, "Btn_SoundOff", &NavMenuForm::onSoundOff},
    };
    for (const auto& item : alignedItems) {
        // Stored through the slot even when null, so that the member and the lookup agree.
        e2d::ui::Widget* w = *item.slot = widget(item.name);
        if (!w) continue;
        onTouchOf(w, item.handler);
        tools->layoutTop(w);
        saveWidgetPosition(w);
        w->setVisible(false);
    }

    imgCoinBg_ = widget("Img_Coin_Bg");
    if (imgCoinBg_) {
        imgCoinBg_->setSizeFromPicture(true);
        onTouchOf(imgCoinBg_, &NavMenuForm::onCoinBoard);
        // The board's width must already come from its picture, set above. In a window 1200 wide,
        // a board 240 wide is placed at x = 1200 - 200 = 1000.
        imgCoinBg_->setPositionX(win.width - 5 * imgCoinBg_->contentSize().width / 6);
    }
    labelCoin_ = textNamed("Label_Coin");
    labelAddCoin_ = textNamed("Label_AddCoin");
    setShown(labelAddCoin_, false);
    imgPotFlag_ = widget("Img_PotFlag");
    setShown(imgPotFlag_, false);

    btnNext_ = widget("Btn_Next");
    if (btnNext_) {
        tools->autoLayoutNode(btnNext_, 4);
        onTouchOf(btnNext_, &NavMenuForm::onNext);
        saveWidgetPosition(btnNext_);
        btnNext_->setVisible(false);
    }

    // Only possible once root_ is loaded, as both search it through widget().
    adCorner_.build();
    faceBubble_.build();

    panelTouchEnabled_ = widget("Panel_TouchEnabled");
    if (panelTouchEnabled_) {
        panelTouchEnabled_->setZOrder(10);
        // Stays enabled for good; showTouchEnabledDelay switches the blocker on and off by its
        // visibility alone.
        panelTouchEnabled_->setTouchEnabled(true);
        panelTouchEnabled_->setVisible(false);
    }

    // Hears every touch the menu's own elements leave, and lets it go on below.
    setTouchEnabled(true);
    setSwallowsTouches(false);
}

// A touch that reaches the form itself folds an open menu. Answering false leaves the touch
// unclaimed, so the game below still gets it.
bool NavMenuForm::onTouchBegan(const e2d::Touch&) {
    if (menuOpen_ == 1) hideMenu();
    return false;
}

// --- menu modes and the fold-out menu ---------------------------------------------------------

void NavMenuForm::showHallMenu() {
    setShown(panelGameMenu_, true);
    setShown(btnBack_, false);
    setShown(btnNext_, false);
    restoreDefualtStatus();
}

void NavMenuForm::showGameMenu() {
    showHallMenu();
}

// Puts the menu in its folded state at once, without the flight that hideMenu plays.
void NavMenuForm::restoreDefualtStatus() {
    menuOpen_ = 0;
    setShown(btnOpen_, true);
    setShown(btnClose_, false);
    for (e2d::Node* item : {static_cast<e2d::Node*>(btnHome_), static_cast<e2d::Node*>(btnSoundOn_),
                            static_cast<e2d::Node*>(btnSoundOff_), static_cast<e2d::Node*>(btnCapture_)}) {
        if (!item) continue;
        // Comes first, as a flight still running would go on moving the item and could hide it
        // later. The squash may have been cut off halfway, hence the scale of 1 next.
        item->stopAllActions();
        item->setScale(1);
        item->setVisible(false);
        restoreWidgetPosition(item, 0.2f);
    }
}

// Unfolds the items to the right of the Open button, 90 units apart. Both sound buttons fly to the
// same place at 180, but only the one that matches the sound's state fades in; the other ends
// hidden.
void NavMenuForm::showMenu() {
    menuOpen_ = 1;
    setShown(btnOpen_, false);
    setShown(btnClose_, true);
    // Keeps onOpen and onClose from starting the opposite flight while this one is under way.
    menuLocked_ = true;
    const e2d::Vec2 o = btnOpen_ ? btnOpen_->position() : e2d::Vec2();
    const bool soundOn = SoundManage::getInstance()->isSoundOn();
    if (btnHome_) menuItemMoveTo(btnHome_, o + e2d::Vec2(90, 0), false, true, true);
    if (btnSoundOn_) menuItemMoveTo(btnSoundOn_, o + e2d::Vec2(180, 0), false, soundOn, true);
    if (btnSoundOff_) menuItemMoveTo(btnSoundOff_, o + e2d::Vec2(180, 0), false, !soundOn, true);
    if (btnCapture_) menuItemMoveTo(btnCapture_, o + e2d::Vec2(270, 0), false, true, true);
    delayExecute(this, kMenuLockTime, [this] { menuLocked_ = false; });
}

void NavMenuForm::hideMenu() {
    menuOpen_ = 0;
    setShown(btnOpen_, true);
    setShown(btnClose_, false);
    menuLocked_ = true;
    // Items fly back to the Open button's place, so they seem to vanish into it.
    const e2d::Vec2 o = btnOpen_ ? btnOpen_->position() : e2d::Vec2();
    for (e2d::Node* item : {static_cast<e2d::Node*>(btnHome_), static_cast<e2d::Node*>(btnSoundOn_),
                            static_cast<e2d::Node*>(btnSoundOff_), static_cast<e2d::Node*>(btnCapture_)})
        if (item) menuItemMoveTo(item, o, true, false, false);
    delayExecute(this, kMenuLockTime, [this] { menuLocked_ = false; });
}

// Moves one item in 0.5 s while it fades and is squeezed and stretched for the first 0.3 s.
// startOpaque sets the opacity it begins with, fadeIn the one it ends with, and easeOut whether
// the spring comes at the end of the move (unfolding) or at its start (folding).
void NavMenuForm::menuItemMoveTo(e2d::Node* element, e2d::Vec2 target, bool startOpaque, bool fadeIn,
                                 bool easeOut) {
    if (!element) return;
    element->setVisible(true);
    element->setOpacity(startOpaque ? 255 : 0);

    e2d::IntervalAction* move = e2d::MoveTo::create(0.5f, target);
    e2d::Action* eased = easeOut ? static_cast<e2d::Action*>(e2d::EaseElasticOut::create(move, 0.3f))
                                 : static_cast<e2d::Action*>(e2d::EaseElasticIn::create(move, 0.3f));
    e2d::Action* together =
        e2d::Spawn::create({e2d::FadeTo::create(0.5f, fadeIn ? 255 : 0), eased,
                            e2d::Sequence::create({e2d::ScaleTo::create(0.1f, 1.3f, 0.7f),
                                                   e2d::ScaleTo::create(0.1f, 0.7f, 1.3f),
                                                   e2d::ScaleTo::create(0.1f, 1.0f, 1.0f)})});
    // An item that faded out is hidden as well, since opacity 0 by itself would leave it a visible
    // node in the others' way.
    element->runAction(fadeIn ? together : e2d::Sequence::create({together, e2d::Hide::create()}));
}

void NavMenuForm::onOpen(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        w->setScale(1);
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        // A tap during the lock still gets its feedback and the blocker, but does not toggle the
        // menu.
        if (!menuLocked_) showMenu();
    }
}

void NavMenuForm::onClose(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        w->setScale(1);
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        if (!menuLocked_) hideMenu();
        delayExecute(w, kButtonDelay, nullptr);
    }
}

void NavMenuForm::onHome(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        showTouchEnabledDelay(kBlockTime);
        // The delay is an action of the button, so restoreDefualtStatus, which stops the items'
        // actions, also calls off a press still waiting here.
        delayExecute(w, kButtonDelay, [this] { goBackFrom(nullptr); });
    }
}

void NavMenuForm::onCapture(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kCamera);
    } else if (type == TouchEventType::ENDED) {
        delayExecute(w, kButtonDelay, [this] { showCaptureForm(nullptr); });
    }
}

void NavMenuForm::onSoundOn(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        delayExecute(w, kButtonDelay, [this] {
            SoundManage::getInstance()->setSoundOn(false);
            showSoundSwitch(false);
        });
    }
}

// The switch shows the button for the state the sound is in: "on" while it plays.
void NavMenuForm::showSoundSwitch(bool soundOn) {
    if (btnSoundOn_) {
        btnSoundOn_->setVisible(soundOn);
        // Opacity is set along with visibility because the flight left the unused button at 0;
        // showing it alone would give an invisible button.
        btnSoundOn_->setOpacity(soundOn ? 255 : 0);
    }
    if (btnSoundOff_) {
        btnSoundOff_->setVisible(!soundOn);
        btnSoundOff_->setOpacity(soundOn ? 0 : 255);
    }
}

void NavMenuForm::onSoundOff(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        delayExecute(w, kButtonDelay, [this] {
            SoundManage* sound = SoundManage::getInstance();
            // Chosen before the sound comes on, as the screen may have changed while it was off.
            sound->setDefaultScene(musicScene());
            sound->setSoundOn(true);
            showSoundSwitch(true);
        });
    }
}

void NavMenuForm::onCoinBoard(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
        // The guide goes away at the press, before the shop is opened by the delayed work.
        if (UIGuideForm* guide = guideOverlay()) guide->autoHideGuide();
    } else if (type == TouchEventType::ENDED) {
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(w, kButtonDelay, [this] {
            // Step 0 of showFirstGuid points at this board; from step 1 on the guide points where
            // its caller says.
            setFirstGuidTag(1);
            showShopForm(nullptr);
        });
    }
}

void NavMenuForm::onNext(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        // Hidden at once, so Next cannot be pressed a second time during the delay.
        w->setVisible(false);
        showTouchEnabledDelay(kBlockTime);
        // Tells goBackFrom that the station is already being left, so it asks nothing until the
        // delayed work has run.
        nextPending_ = true;
        delayExecute(w, kButtonDelay, [this] {
            nextPending_ = false;
            // A stored callback has precedence. Without one only the spray window has a way on, to
            // the hall; in other windows the press does nothing.
            if (nextCallback_) {
                // A copy: the callback may store another one through showNext.
                std::function<void()> next = nextCallback_;
                next();
            } else if (ScreenHost::runningWindow() == WINDOW_ID_SPRAY) {
                showHall();
            }
        });
    }
}

// --- coins -----------------------------------------------------------------------------------

void NavMenuForm::refresh(e2d::Object*) {
    // Shows what the save holds, so a caller has to store the new count before it asks for a
    // refresh.
    if (labelCoin_) {
        const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
        labelCoin_->setString(std::to_string(coins));
    }
    refreshPotFlag();
}

void NavMenuForm::refreshPotFlag() {
    if (!imgPotFlag_) return;
    const std::int64_t now = GTools::getInstance()->currentMachineTime();
    const std::int64_t last = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0);
    // The left side is the time still to wait. If the wait were 100 and the last egg came at 1000,
    // then 1099 leaves 1 and is too early, while 1100 leaves 0 and shows the flag. With no egg
    // saved, last is 0 and the wait has long passed.
    if (kFreeEggWait - now + last < 1) {
        imgPotFlag_->setVisible(true);
    } else {
        // While the wait runs, the flag shows only if the saved first-egg mark is set.
        imgPotFlag_->setVisible(savedBool(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG));
    }
}

// Lets count coins fly from a world point to the coin label and shows amount beside it. Neither
// number changes the save: the label takes the stored count when a coin lands. With count 0 no
// coin flies, yet the amount still appears.
void NavMenuForm::playAddCoinAnimation(e2d::Vec2 point, int count, int amount) {
    const e2d::Vec2 board = toLocal(GTools::getInstance()->toWorldPoint(labelCoin_));
    const e2d::Vec2 start = toLocal(point);
    for (int i = 0; i < count; ++i) {
        e2d::Sprite* coin = e2d::Sprite::create(kCoinPicture);
        if (!coin) continue;
        coin->setPosition(start);
        // Hidden during the first half second of the sequence, so the coin does not lie at the
        // start point before it jumps.
        coin->setVisible(false);
        addChild(coin, 10);
        // Always three draws, in this order, so a coin's path is the same whatever the count.
        const int dxDraw = e2d::rand() % 100;
        const float dx = count == 1 ? 0.0f : static_cast<float>(dxDraw);
        // The hop ends 71 to 130 units below the start, and the next draw makes its arc 70 to 129
        // high; a single coin drops straight down, several scatter up to 99 to the right.
        const float dy = static_cast<float>(e2d::rand() % 60 - 130);
        const float height = static_cast<float>(e2d::rand() % 60 + 70);
        // All coins start together and land after 0.5 + 0.3 + 0.3 + 0.5 = 1.6 s. Each landing
        // refreshes the label, sounds and shakes the board, and the coin then removes itself.
        coin->runAction(e2d::Sequence::create({
            e2d::Delay::create(0.5f),
            e2d::Show::create(),
            e2d::Call::create([] { playEffect(SoundId::kCoinFly); }),
            e2d::JumpBy::create(0.3f, e2d::Vec2(dx, dy), height, 1),
            e2d::Delay::create(0.3f),
            e2d::Spawn::create({e2d::MoveTo::create(0.5f, board), e2d::ScaleTo::create(0.5f, 0.2f)}),
            e2d::Call::create([this] {
                refresh(nullptr);
                playEffect(SoundId::kCoinArrive);
                if (imgCoinBg_) {
                    if (FShake* shake = FShake::create(0.5f, 5)) imgCoinBg_->runAction(shake);
                }
            }),
            e2d::RemoveSelf::create(),
        }));
    }

    if (amount > 0 && labelAddCoin_) {
        labelAddCoin_->setString("+" + std::to_string(amount));
        // Scale and opacity are reset because the run before left the label at 0.1 and fully
        // faded. It appears after 1 s and shrinks away over the next 1.5 s.
        labelAddCoin_->setScale(1.5f);
        labelAddCoin_->setOpacity(255);
        labelAddCoin_->runAction(e2d::Sequence::create({
            e2d::Delay::create(1.0f),
            e2d::Show::create(),
            e2d::Spawn::create({e2d::ScaleTo::create(1.5f, 0.1f), e2d::FadeOut::create(1.5f)}),
            e2d::Hide::create(),
        }));
    }
}

void NavMenuForm::showShopForm(e2d::Object*) {
    openings::openShop(this);
}

void NavMenuForm::showEgg(e2d::Object* sender) {
    auto* type = dynamic_cast<e2d::IntValue*>(sender);
    // A null sender or one that is no IntValue counts as type 0. That type passes prize 0, which
    // openEggShow leaves unset, while types from 1 up pass the fixed prize.
    const int eggType = type ? type->value() : 0;
    if (!type) e2d::log("NavMenuForm::showEgg: no egg type came; the daily egg (0) is shown");
    openings::openEggShow(this, eggType, eggType >= 1 ? kFreeEggPrize : 0);
    refreshPotFlag();
}

// --- Next, blocker, photo, leave dialogs -------------------------------------------------------

void NavMenuForm::showNext(std::function<void()> callback, float x) {
    // Kept after the press and through hideNext until the next showNext replaces it; an empty one
    // brings back onNext's own choice.
    nextCallback_ = std::move(callback);
    nextPending_ = false;  // a Next still on its way stops with the button's actions
    if (!btnNext_) return;
    // An x of 0 or less asks for the usual place, 80 from the right edge: 1200 in a window 1280
    // wide.
    btnNext_->setPositionX(x > 0 ? x : e2d::Engine::instance().winSize().width - 80);
    btnNext_->setVisible(true);
    // Also ends the repeating button action of an earlier showNext, so that two of them never run
    // on one button.
    btnNext_->stopAllActions();
    RepeatButtonAction(btnNext_);
}

void NavMenuForm::hideNext() {
    // Only the look changes: the callback stays, and a press already on its way is still carried
    // out.
    setShown(btnNext_, false);
}

void NavMenuForm::showTouchEnabledDelay(float seconds) {
    if (!panelTouchEnabled_) return;
    panelTouchEnabled_->setVisible(true);
    e2d::ui::Widget* blocker = panelTouchEnabled_;
    // On the form, not on the blocker: the blocker must keep taking touches meanwhile.
    delayExecute(this, seconds, [blocker] { blocker->setVisible(false); });
}

void NavMenuForm::showCaptureForm(e2d::Object*) {
    openings::openPhoto(this, ScreenHost::runningWindow());
}

// Asks before leaving, with a message and an answer that depend on the window shown. Nothing
// happens until the player says yes. The Home button and the go-back notification both come
// through here, and neither sender is looked at.
void NavMenuForm::goBackFrom(e2d::Object*) {
    const int window = ScreenHost::runningWindow();
    int message = kLeaveOtherMessage;
    AlertDialog::Callback onAnswer;
    if (window == WINDOW_ID_HALL) {
        message = kLeaveGameMessage;
        // Like the two answers below, this one captures nothing of the menu, so it does not matter
        // whether the menu still exists when the box is answered.
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            e2d::Engine::instance().replaceScene(HomeForm::scene());
            KivSDK::getInstance()->hideNativeAd();
        };
    } else if (isStationWindow(window)) {
        // Next was pressed and the station's bill is on its way: the station is done and stays
        // under its bill, which alone pays and moves the car on.
        if (nextPending_) return;
        message = kLeaveStationMessage;
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            showHall();
            // The car waits again for the station it was sent to; nothing is paid.
            e2d::Notifications::instance().post(Notify::kReadyForEnter);
        };
    } else {
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            // Reset before the hall opens, so the hall does not start from the state of the screen
            // being left.
            Player::getInstance()->reset();
            showHall();
            SoundManage::getInstance()->stopSound();
        };
    }
    if (AlertDialog* box = AlertDialog::createDialog(message, true, std::move(onAnswer))) {
        box->show();
    } else {
        e2d::logError("NavMenuForm::goBackFrom: message box %d could not be built; nothing asks", message);
    }
}

// --- the ad corner and the face bubble live beside the menu ------------------------------------

void NavMenuForm::showAdPanelWith(int place) {
    adCorner_.showAdPanelWith(place);
}

void NavMenuForm::playAdRewardCheck() {
    adCorner_.playAdRewardCheck();
}

void NavMenuForm::playVideoAvailableCheck() {
    adCorner_.playVideoAvailableCheck();
}

void NavMenuForm::finishVideoWatch(const std::string& key) {
    adCorner_.finishVideoWatch(key);
}

void NavMenuForm::showFaceStart() {
    faceBubble_.showFaceStart();
}

void NavMenuForm::updateFaceTime(float dt) {
    faceBubble_.updateFaceTime(dt);
}

void NavMenuForm::showBulletFace() {
    faceBubble_.showBulletFace();
}

void NavMenuForm::hideBulletFace() {
    faceBubble_.hideBulletFace();
}

// --- first-time guide ---------------------------------------------------------------------------

void NavMenuForm::showFirstGuid(e2d::Vec2 point) {
    // Once the guide's flag is cleared this does nothing, so callers need not check it themselves.
    if (!savedBool(SAVE_ID_BOOL_IS_FIRST_GUID)) return;
    UIGuideForm* guide = guideOverlay();
    if (!guide) return;
    const int step = getFirstGuidTag();
    if (step == 0) {
        // The first step ignores the given point and always marks the coin board; steps 1 to 3 use
        // the point, and later ones show nothing.
        guide->showClick(GTools::getInstance()->toWorldPoint(imgCoinBg_));
    } else if (step >= 1 && step <= 3) {
        guide->showClick(point);
    }
}

void NavMenuForm::setMenuEnabled() {
    // Lifts the touch ban that createUI puts on the Open button for the first-time guide.
    setTouch(btnOpen_, true);
}
