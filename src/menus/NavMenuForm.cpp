#include "menus/NavMenuForm.h"

#include <vector>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Face.h"
#include "data/ItemList.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/GameScene.h"
#include "menus/HomeForm.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/FShake.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

using e2d::ui::TouchEventType;

constexpr const char* kGiftVideoKey = "Video_Reward";

constexpr int kFaceSounds = 6;

constexpr int kLeaveGameMessage = 10;
constexpr int kLeaveStationMessage = 13;
constexpr int kLeaveOtherMessage = 1;

constexpr int kFreeEggPrize = 25;  // the EggDrop every egg of type 1 or more gives
constexpr float kBlockTime = 0.5f;
constexpr float kGuardTime = 0.5f;
constexpr float kButtonDelay = 0.5f;
constexpr float kCornerDelay = 0.2f;

void playEffect(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

bool savedBool(SAVE_ID id) {
    return SaveManage::getInstance()->getBoolSave(id, false);
}

GameScene* gameScene() {
    return dynamic_cast<GameScene*>(e2d::Engine::instance().runningScene());
}

// The window the game scene shows; -1 outside the game scene.
int currentWindow() {
    GameScene* scene = gameScene();
    return scene ? scene->getCurrentForm() : -1;
}

bool isStation(int window) {
    return window >= WINDOW_ID_SPRAY && window <= WINDOW_ID_COLOR_SELECT;
}

UIGuideForm* guideOverlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// The default music scene of the screen shown: 1 the hall, 2 the stations.
int musicScene() {
    return currentWindow() == WINDOW_ID_HALL ? 1 : 2;
}

void setTouch(e2d::ui::Widget* w, bool on) {
    if (w) w->setTouchEnabled(on);
}

void setShown(e2d::Node* n, bool on) {
    if (n) n->setVisible(on);
}

// --- Forms that come later ------------------------------------------------------------------
// Every call the menu makes into a form that is not in the game yet, in one place. Each answers
// whether the form opened; until the form exists nothing opens and the caller goes on without it.
namespace later {

bool openShop(Form* /*menu*/) {
    e2d::log("NavMenuForm: there is no shop yet; nothing opens");
    return false;
}

bool openEggShow(Form* /*menu*/, int eggType, int prizeEggId) {
    e2d::log("NavMenuForm: there is no egg show yet; egg type %d (prize %d) is not shown", eggType,
             prizeEggId);
    return false;
}

bool openPhoto(Form* /*menu*/, int windowId) {
    e2d::log("NavMenuForm: there is no photo pop-up yet; window %d is not photographed", windowId);
    return false;
}

// The video reward offer; onClose would hear whether a video was started.
bool openVideoOffer(Form* /*menu*/, Form::SubWindowCallback /*onClose*/) {
    e2d::log("NavMenuForm: there is no video reward offer yet; nothing opens");
    return false;
}

// The gift boxes after the offer's video.
bool openGiftBoxes(Form* /*menu*/, Form::SubWindowCallback /*onClose*/) {
    e2d::log("NavMenuForm: there are no gift boxes yet; nothing opens");
    return false;
}

bool openFaceBonus(Form* /*menu*/, Face* face, e2d::Vec2 /*worldPoint*/) {
    e2d::log("NavMenuForm: there is no falling-faces bonus yet; face %d is not played",
             face ? face->getID() : 0);
    return false;
}

// The mini games over the game scene; onReturn would run 0.1 s after they are left.
bool playMiniGames(Form* /*menu*/, std::function<void()> /*onReturn*/) {
    e2d::log("NavMenuForm: there are no mini games yet; nothing starts");
    return false;
}

}  // namespace later

}  // namespace

NavMenuForm* NavMenuForm::create() {
    auto* form = new NavMenuForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

NavMenuForm::NavMenuForm() : Form(WINDOW_ID_NAV_MENU) {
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
    refresh(nullptr);
}

e2d::ui::Widget* NavMenuForm::widget(const char* name) const {
    auto* w = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, name));
    if (!w && root_) e2d::log("NavMenuForm: \"%s\" has no %s; it is left out", LayoutFile::kNavMenu, name);
    return w;
}

e2d::ui::Text* NavMenuForm::textNamed(const char* name) const {
    auto* t = dynamic_cast<e2d::ui::Text*>(getChildWidgetByName(root_, name));
    if (!t && root_)
        e2d::log("NavMenuForm: \"%s\" has no text %s; it is left out", LayoutFile::kNavMenu, name);
    return t;
}

void NavMenuForm::onTouchOf(e2d::ui::Widget* w,
                            void (NavMenuForm::*handler)(e2d::ui::Widget*, e2d::ui::TouchEventType)) {
    if (!w) return;
    w->onTouch(
        [this, handler](e2d::ui::Widget* element, TouchEventType type) { (this->*handler)(element, type); });
}

void NavMenuForm::createUI() {
    GTools* tools = GTools::getInstance();
    const e2d::Size win = e2d::Engine::instance().winSize();

    root_ = e2d::LayoutReader::load(LayoutFile::kNavMenu);
    if (!root_) {
        e2d::log("NavMenuForm: \"%s\" gave no layout; the menu shows nothing", LayoutFile::kNavMenu);
    } else {
        addChild(root_);
    }

    panelGameMenu_ = widget("Panel_GameMenu");
    setShown(panelGameMenu_, false);

    btnOpen_ = widget("Btn_Open");
    if (btnOpen_) {
        onTouchOf(btnOpen_, &NavMenuForm::onOpen);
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

    panelAdLayout_ = widget("Panel_AdLayout");
    saveWidgetPosition(panelAdLayout_);
    panelAdBlock_ = widget("Panel_AdBlock");
    if (panelAdBlock_) {
        panelAdBlock_->setTag(1);
        if (auto* panel = dynamic_cast<e2d::ui::Panel*>(panelAdBlock_)) panel->setBackgroundOpacity(0);
        onTouchOf(panelAdBlock_, &NavMenuForm::onAdBlock);
    }
    imgMiniGame_ = widget("Img_MiniGame");
    onTouchOf(imgMiniGame_, &NavMenuForm::onMiniGame);
    imgAdPos2_ = widget("Img_AdPos2");
    tools->autoLayoutNode(imgAdPos2_, 4);

    imgVideoAd_ = widget("Img_VideoAd");
    if (imgVideoAd_) {
        onTouchOf(imgVideoAd_, &NavMenuForm::onVideoAd);
        tools->autoLayoutNode(imgVideoAd_, 4);
        saveWidgetPosition(imgVideoAd_);
    }
    imgVideoReward_ = widget("Img_VideoReward");
    if (imgVideoReward_) {
        onTouchOf(imgVideoReward_, &NavMenuForm::onVideoReward);
        imgVideoReward_->setVisible(false);
        ButtonBreathAction(imgVideoReward_);
    }

    panelBulletFace_ = widget("Panel_BulletFace");
    if (panelBulletFace_) {
        panelBulletFace_->setVisible(false);
        panelBulletFace_->setTouchEnabled(false);
        panelBulletFace_->onClick([this](e2d::ui::Widget* w) { onBubbleTap(w); });
    }
    imgFace_ = widget("Img_Face");

    panelTouchEnabled_ = widget("Panel_TouchEnabled");
    if (panelTouchEnabled_) {
        panelTouchEnabled_->setZOrder(10);
        panelTouchEnabled_->setTouchEnabled(true);
        panelTouchEnabled_->setVisible(false);
    }
    panelSpine_ = widget("Panel_Spine");
    setShown(panelSpine_, false);

    // Hears every touch the menu's own elements leave, and lets it go on below.
    setTouchEnabled(true);
    setSwallowsTouches(false);
}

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

void NavMenuForm::restoreDefualtStatus() {
    menuOpen_ = 0;
    setShown(btnOpen_, true);
    setShown(btnClose_, false);
    for (e2d::Node* item : {static_cast<e2d::Node*>(btnHome_), static_cast<e2d::Node*>(btnSoundOn_),
                            static_cast<e2d::Node*>(btnSoundOff_), static_cast<e2d::Node*>(btnCapture_)}) {
        if (!item) continue;
        item->stopAllActions();
        item->setScale(1);
        item->setVisible(false);
        restoreWidgetPosition(item, 0.2f);
    }
}

void NavMenuForm::showMenu() {
    menuOpen_ = 1;
    setShown(btnOpen_, false);
    setShown(btnClose_, true);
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
    const e2d::Vec2 o = btnOpen_ ? btnOpen_->position() : e2d::Vec2();
    for (e2d::Node* item : {static_cast<e2d::Node*>(btnHome_), static_cast<e2d::Node*>(btnSoundOn_),
                            static_cast<e2d::Node*>(btnSoundOff_), static_cast<e2d::Node*>(btnCapture_)})
        if (item) menuItemMoveTo(item, o, true, false, false);
    delayExecute(this, kMenuLockTime, [this] { menuLocked_ = false; });
}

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
        if (UIGuideForm* guide = guideOverlay()) guide->autoHideGuide();
    } else if (type == TouchEventType::ENDED) {
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(w, kButtonDelay, [this] {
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
        w->setVisible(false);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(w, kButtonDelay, [this] {
            if (nextCallback_) {
                // A copy: the callback may store another one through showNext.
                std::function<void()> next = nextCallback_;
                next();
            } else if (currentWindow() == WINDOW_ID_SPRAY) {
                if (GameScene* scene = gameScene()) scene->showWinForm(WINDOW_ID_HALL);
            }
        });
    }
}

// --- coins -----------------------------------------------------------------------------------

void NavMenuForm::refresh(e2d::Object*) {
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
    if (kFreeEggWait - now + last < 1) {
        imgPotFlag_->setVisible(true);
    } else {
        imgPotFlag_->setVisible(savedBool(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG));
    }
}

void NavMenuForm::playAddCoinAnimation(e2d::Vec2 point, int count, int amount) {
    const e2d::Vec2 board = toLocal(GTools::getInstance()->toWorldPoint(labelCoin_));
    const e2d::Vec2 start = toLocal(point);
    for (int i = 0; i < count; ++i) {
        e2d::Sprite* coin = e2d::Sprite::create(kCoinPicture);
        if (!coin) continue;
        coin->setPosition(start);
        coin->setVisible(false);
        addChild(coin, 10);
        // Always three draws, in this order, so a coin's path is the same whatever the count.
        const int dxDraw = e2d::rand() % 100;
        const float dx = count == 1 ? 0.0f : static_cast<float>(dxDraw);
        const float dy = static_cast<float>(e2d::rand() % 60 - 130);
        const float height = static_cast<float>(e2d::rand() % 60 + 70);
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
    later::openShop(this);
}

void NavMenuForm::showEgg(e2d::Object* sender) {
    auto* type = dynamic_cast<e2d::IntValue*>(sender);
    const int eggType = type ? type->value() : 0;
    if (!type) e2d::log("NavMenuForm::showEgg: no egg type came; the daily egg (0) is shown");
    later::openEggShow(this, eggType, eggType >= 1 ? kFreeEggPrize : 0);
    refreshPotFlag();
}

// --- Next, blocker, photo, leave dialogs -------------------------------------------------------

void NavMenuForm::showNext(std::function<void()> callback, float x) {
    nextCallback_ = std::move(callback);
    if (!btnNext_) return;
    btnNext_->setPositionX(x > 0 ? x : e2d::Engine::instance().winSize().width - 80);
    btnNext_->setVisible(true);
    btnNext_->stopAllActions();
    RepeatButtonAction(btnNext_);
}

void NavMenuForm::hideNext() {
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
    later::openPhoto(this, currentWindow());
}

void NavMenuForm::goBackFrom(e2d::Object*) {
    const int window = currentWindow();
    int message = kLeaveOtherMessage;
    AlertDialog::Callback onAnswer;
    if (window == WINDOW_ID_HALL) {
        message = kLeaveGameMessage;
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            e2d::Engine::instance().replaceScene(HomeForm::scene());
            KivSDK::getInstance()->hideNativeAd();
        };
    } else if (isStation(window)) {
        message = kLeaveStationMessage;
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            if (GameScene* scene = gameScene()) scene->showWinForm(WINDOW_ID_HALL);
            // The car waits again for the station it was sent to; nothing is paid.
            e2d::Notifications::instance().post(Notify::kReadyForEnter);
        };
    } else {
        onAnswer = [](AlertDialogButtonEnum button) {
            if (button != ALERT_BUTTON_YES) return;
            Player::getInstance()->reset();
            if (GameScene* scene = gameScene()) scene->showWinForm(WINDOW_ID_HALL);
            SoundManage::getInstance()->stopSound();
        };
    }
    if (AlertDialog* box = AlertDialog::createDialog(message, true, std::move(onAnswer))) {
        box->show();
    } else {
        e2d::log("NavMenuForm::goBackFrom: message box %d could not be built; nothing asks", message);
    }
}

// --- ad corner and video icons -----------------------------------------------------------------

void NavMenuForm::showAdPanelWith(int place) {
    if (savedBool(SAVE_ID_BOOL_IS_FIRST_GUID)) return;
    if (panelAdLayout_) {
        panelAdLayout_->setVisible(true);
        if (place == 1) {
            if (imgAdPos2_) panelAdLayout_->setPosition(imgAdPos2_->position());
        } else if (place == 0) {
            restoreWidgetPosition(panelAdLayout_, 0);
        }
    }
    setShown(imgVideoReward_, false);
    playAdRewardCheck();
}

void NavMenuForm::playAdRewardCheck() {
    if (!panelAdBlock_) return;
    panelAdBlock_->setVisible(false);
    panelAdBlock_->removeAllChildren();
    panelAdBlock_->stopAllActions();
    panelAdBlock_->setTouchEnabled(false);
    panelAdBlock_->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        {e2d::Delay::create(kCheckInterval), e2d::Call::create([this] { checkAdReward(); })})));
}

void NavMenuForm::checkAdReward() {
    const std::int64_t now = GTools::getInstance()->currentMachineTime();
    if (now - lastAdShowTime_ < kAdInterval) return;
    lastAdShowTime_ = now;
    panelAdBlock_->removeChildByTag(kTeaserTag);
    panelAdBlock_->setVisible(true);
    panelAdBlock_->setTag(nextAdKind_);

    const bool miniGame = nextAdKind_ == 1;
    if (e2d::SkeletonNode* teaser = e2d::SkeletonNode::create(kTeaserSkeleton, kTeaserAtlas, 1.0f)) {
        teaser->setAnimation(0, miniGame ? "xiaoyouxi_chuxian" : "liwuhe_chuxian", false);
        teaser->addAnimation(0, miniGame ? "xiaoyouxi_stand" : "liwuhe_stand", true, 0);
        e2d::ui::Widget* corner = panelAdBlock_;
        teaser->setEventListener([corner](int, const std::string&, const std::string& event) {
            if (event == "event") corner->setTouchEnabled(true);
        });
        const e2d::Size size = panelAdBlock_->contentSize();
        teaser->setPosition(size.width / 2, size.height / 2);
        panelAdBlock_->addChild(teaser, 1, kTeaserTag);
    } else {
        e2d::log("NavMenuForm: no teaser from \"%s\"; the corner stays empty", kTeaserSkeleton);
    }
    nextAdKind_ = nextAdKind_ > 0 ? 0 : nextAdKind_ + 1;
}

void NavMenuForm::onAdBlock(e2d::ui::Widget* w, TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    delayEnableWidget(w, kGuardTime);
    showTouchEnabledDelay(kBlockTime);
    delayExecute(this, kCornerDelay, [this] { tapAdCorner(); });
}

void NavMenuForm::tapAdCorner() {
    if (!panelAdBlock_) return;
    panelAdBlock_->stopAllActions();
    const int kind = panelAdBlock_->tag();
    if (kind == 0) {
        auto afterOffer = [this](bool) {
            setShown(panelAdBlock_, false);
            playAdRewardCheck();
        };
        // Without the offer its return never comes: the corner starts over at once.
        if (!later::openVideoOffer(this, afterOffer)) afterOffer(false);
    } else if (kind == 1) {
        later::playMiniGames(this, [this] { afterMiniGame(); });
        playAdRewardCheck();
    }
}

void NavMenuForm::afterMiniGame() {
    SoundManage* sound = SoundManage::getInstance();
    sound->setDefaultScene(musicScene());
    sound->playMusic();
    e2d::Notifications::instance().post("Enum_Restore_AfterMiniGame");
}

void NavMenuForm::onMiniGame(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(this, kCornerDelay, [this] { later::playMiniGames(this, [this] { afterMiniGame(); }); });
    }
}

void NavMenuForm::onVideoAd(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(this, kCornerDelay, [this] {
            KivSDK::getInstance()->playVideo();
            playVideoAvailableCheck();
        });
    }
}

void NavMenuForm::onVideoReward(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        ButtonAction(w);
        playEffect(SoundId::kButton);
    } else if (type == TouchEventType::ENDED) {
        delayEnableWidget(w, kGuardTime);
        showTouchEnabledDelay(kBlockTime);
        delayExecute(this, kCornerDelay, [this] {
            later::openVideoOffer(this, [this](bool videoStarted) {
                if (videoStarted) playVideoAvailableCheck();
            });
        });
    }
}

void NavMenuForm::playVideoAvailableCheck() {
    if (imgVideoAd_) {
        imgVideoAd_->setTouchEnabled(false);
        imgVideoAd_->stopAllActions();
        restoreWidgetPosition(imgVideoAd_, 0);
    }
    setShown(imgVideoReward_, false);
    if (!imgVideoAd_) return;
    e2d::ui::Widget* icon = imgVideoAd_;
    imgVideoAd_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::Delay::create(kCheckInterval), e2d::Call::create([this, icon] {
                                   if (!KivSDK::getInstance()->canPlayVideo()) return;
                                   icon->stopAllActions();
                                   setShown(imgVideoReward_, true);
                               })})));
}

void NavMenuForm::finishVideoWatch(const std::string& key) {
    if (key != kGiftVideoKey || !savedBool(SAVE_ID_BOOL_IS_GIFT_VIDEO)) return;
    setShown(panelSpine_, true);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false);
    delayExecute(this, 0.1f, [this] {
        auto afterGift = [this](bool) { setShown(panelSpine_, false); };
        // No gift boxes, no return step: the cover must not stay over the game.
        if (!later::openGiftBoxes(this, afterGift)) afterGift(false);
    });
}

// --- face bubble -------------------------------------------------------------------------------

void NavMenuForm::showFaceStart() {
    faceTickCount_ = 0;
    schedule([this](float dt) { updateFaceTime(dt); }, 1.0f, kFaceTimerKey);
}

void NavMenuForm::updateFaceTime(float) {
    const int before = faceTickCount_++;
    if (before < kFaceTicks - 1) return;
    unschedule(kFaceTimerKey);
    if (isStation(currentWindow())) showBulletFace();
}

void NavMenuForm::showBulletFace() {
    if (!panelBulletFace_) return;
    const std::vector<Face*> faces = ItemList::getInstance()->getFaceList();
    const int n = static_cast<int>(faces.size());
    Face* face = n > 0 ? ItemList::getInstance()->getFaceByID(GTools::getInstance()->random(1, n)) : nullptr;
    if (!face || face->getPic().empty()) {
        e2d::log("NavMenuForm: no face to show (%d in the table); no bubble", n);
        return;
    }
    playEffect(SoundId::kFace1 + GTools::getInstance()->random(0, kFaceSounds));

    const e2d::Size win = e2d::Engine::instance().winSize();
    panelBulletFace_->setPosition(win.width / 2, win.height / 2);
    panelBulletFace_->setTouchEnabled(true);
    panelBulletFace_->setVisible(true);
    faceRecord_ = face;
    if (imgFace_) {
        imgFace_->setVisible(true);
        imgFace_->setSizeFromPicture(true);
        if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(imgFace_))
            picture->setPicture(face->getPic()[0]);
    }
    panelBulletFace_->stopAllActions();
    ButtonBreathAction(panelBulletFace_);
    delayExecute(this, kFaceShowTime, [this] {
        if (faceTickCount_ < 1) return;
        unschedule(kFaceTimerKey);
        panelBulletFace_->setTouchEnabled(false);
        panelBulletFace_->setVisible(false);
    });
}

void NavMenuForm::hideBulletFace() {
    unschedule(kFaceTimerKey);
    if (!panelBulletFace_) return;
    panelBulletFace_->setTouchEnabled(false);
    panelBulletFace_->setVisible(false);
}

void NavMenuForm::onBubbleTap(e2d::ui::Widget* bubble) {
    playEffect(SoundId::kButton);
    const e2d::Vec2 at = toLocal(GTools::getInstance()->toWorldPoint(bubble));
    addParticleOnNode("particle/effect_wancheng_light.plist", this, at, 100);
    addParticleOnNode("particle/effect_wancheng_star.plist", this, at, 100);
    faceTickCount_ = 0;
    ButtonAction(bubble);
    showTouchEnabledDelay(kBlockTime);
    unschedule(kFaceTimerKey);
    bubble->setTouchEnabled(false);
    bubble->setVisible(false);
    Face* face = faceRecord_;
    const e2d::Vec2 facePoint = GTools::getInstance()->toWorldPoint(imgFace_ ? imgFace_ : bubble);
    delayExecute(this, 0.5f, [this, face, facePoint] { later::openFaceBonus(this, face, facePoint); });
}

// --- first-time guide ---------------------------------------------------------------------------

void NavMenuForm::showFirstGuid(e2d::Vec2 point) {
    if (!savedBool(SAVE_ID_BOOL_IS_FIRST_GUID)) return;
    UIGuideForm* guide = guideOverlay();
    if (!guide) return;
    const int step = getFirstGuidTag();
    if (step == 0) {
        guide->showClick(GTools::getInstance()->toWorldPoint(imgCoinBg_));
    } else if (step >= 1 && step <= 3) {
        guide->showClick(point);
    }
}

void NavMenuForm::setMenuEnabled() {
    setTouch(btnOpen_, true);
}
