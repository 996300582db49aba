/*
 * Plays the opening of an egg and hands out its prize. After a short delay appear brings the egg
 * in, each tap plays one crack animation, and the last tap leads through onTapEnd and onOpened to
 * addDrop, which draws the prize and shows the panel. The animations' end callbacks drive these
 * steps, and tapCount_, drawn_ and taken_ keep any of them from running twice. Unlocked items are
 * stored as soon as the prize is drawn, while coins wait in prizeCoins_ until onOk. eType_ is read
 * in show and eggId_ from appear on, so both must be set by then.
 */
#include "menus/ShowEggDialogForm.h"

#include <cstdio>
#include <vector>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Decoration.h"
#include "data/EggDrop.h"
#include "data/ItemList.h"
#include "data/Message.h"
#include "data/MessageList.h"
#include "data/Props.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "menus/NavMenuForm.h"
#include "ui/PopLayer.h"
#include "ui/ScreenHost.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

constexpr int kTitleMessage = 27;
constexpr int kCoinsMessage = 28;
constexpr int kParticleZ = 100;
constexpr int kFlyingCoins = 3;
constexpr float kStartScale = 0.01f;

// Values of EggDrop's type. kCoins gives a fixed amount and kRandomCoins one drawn from a range;
// the other two name an item by ID.
enum DropType { kCoins = 0, kTool = 1, kDecoration = 2, kRandomCoins = 3 };
enum LockType { kVideoLock = 1, kCoinLock = 2 };

// The first picture goes on the egg's "Image_4", the second on "Image_3".
const char* const kSpecialEgg[] = {"imgs/egg/ui_egg_5.png", "imgs/egg/ui_egg_6.png"};

SaveManage* save() {
    return SaveManage::getInstance();
}

bool guideRunning() {
    return save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
}

// A list that is too short reads as 0, so incomplete data gives no coins or an empty roll window
// and not a read past the end.
int item(const std::vector<int>& list, std::size_t i) {
    return i < list.size() ? list[i] : 0;
}

std::string messageText(int id) {
    const Message* message = MessageList::getInstance()->getMessageByID(id);
    return message ? message->getMessageText() : std::string();
}

void setText(e2d::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node)) label->setString(text);
}

void setPicture(e2d::Node* node, const std::string& path) {
    if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(node)) picture->setPicture(path);
}

void sizeFromPicture(e2d::Node* node) {
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(node)) widget->setSizeFromPicture(true);
}

void showIf(e2d::Node* node, bool on) {
    if (node) node->setVisible(on);
}

NavMenuForm* navMenu() {
    ScreenHost* host = ScreenHost::running();
    return host ? host->getNavForm() : nullptr;
}

void hideGuide() {
    if (auto* guide = dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE)))
        guide->autoHideGuide();
}

void playEffect(RES_SOUND_ID id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

// The format must hold exactly one %d. A result longer than 95 characters is cut off.
std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

ShowEggDialogForm::ShowEggDialogForm() : Form(WINDOW_ID_SHOW_EGG_DIALOG) {
    // The observer captures a bare this and so must be removed in the destructor. Notifications
    // can arrive at any stage of the show, which is why refresh copes with a prize not drawn yet.
    e2d::Notifications::instance().addObserver(this, Notify::kRefresh,
                                               [this](e2d::Object* s) { refresh(s); });
}

ShowEggDialogForm::~ShowEggDialogForm() {
    e2d::Notifications::instance().removeObserver(this, Notify::kRefresh);
}

ShowEggDialogForm* ShowEggDialogForm::create() {
    auto* form = new ShowEggDialogForm();
    // On failure the form is deleted here and the caller gets null, so the result has to be tested
    // before show is called.
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool ShowEggDialogForm::init() {
    return Form::init() && createUI();
}

bool ShowEggDialogForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kShowEgg);
    if (!root_) {
        e2d::logError("ShowEggDialogForm: \"%s\" gave no layout; no egg show", LayoutFile::kShowEgg);
        return false;
    }
    addChild(root_);
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, "Img_Center"));

    // This panel takes the taps for the whole show. onTap and onTapEnd use it without a test,
    // which holds because only its own click handler starts that chain.
    content_ = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Panel_Content"));
    if (content_) {
        content_->setTouchEnabled(true);
        content_->onClick([this](e2d::ui::Widget*) { onTap(); });
    }
    // The egg appears only after create has returned, so an eggId_ set right after creation still
    // decides its look.
    delayExecute(this, kAppearDelay, [this] { appear(); });

    egg_ = getChildWidgetByName(content_ ? static_cast<e2d::Node*>(content_) : root_, "FileNode_1");
    showIf(egg_, false);
    light_ = getChildWidgetByName(egg_, "FileNode_Light");

    prizePanel_ = getChildWidgetByName(root_, "Panel_Prop");
    // The panel with its OK button stays hidden until addDrop has settled the prize.
    showIf(prizePanel_, false);
    setText(getChildWidgetByName(prizePanel_, "Txt_Title"), messageText(kTitleMessage));
    if (auto* ok = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(prizePanel_, "Btn_Ok")))
        ok->onClick([this](e2d::ui::Widget*) { onOk(); });

    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);
    return true;
}

void ShowEggDialogForm::show() {
    addPopLayer(this);
    // Only the free egg belongs to the guide. The point is worked out after the delay, when the
    // panel may have moved from its starting place.
    if (guideRunning() && eType_ == kFreeEggType) {
        delayExecute(this, kGuideDelay, [this] {
            NavMenuForm* nav = navMenu();
            if (nav && content_) nav->showFirstGuid(GTools::getInstance()->toWorldPoint(content_));
        });
    }
}

void ShowEggDialogForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    closeFormAction(root_, true, "Panel_Game", "Img_Center");
}

void ShowEggDialogForm::appear() {
    if (!egg_) return;
    e2d::Node* bottom = getChildWidgetByName(egg_, "Image_4");
    e2d::Node* top = getChildWidgetByName(egg_, "Image_3");
    sizeFromPicture(bottom);
    sizeFromPicture(top);
    if (eggId_ >= 1) {
        // The egg with a fixed prize has its own look.
        setPicture(bottom, kSpecialEgg[0]);
        setPicture(top, kSpecialEgg[1]);
        // These files are numbered without a leading zero, _1 to _4, unlike the sixteen below.
        for (int i = 1; i <= 4; ++i)
            setPicture(getChildWidgetByName(egg_, numbered("Img_Niudan%d", i)),
                       numbered("imgs/egg/shangdian_niudan_xianshi_%d.png", i));
        // The zero is part of the format: 7 gives "_07" and 12 gives "_12". "_1" and "_01" are
        // therefore different files.
        for (int j = 1; j <= 16; ++j)
            setPicture(getChildWidgetByName(egg_, numbered("Img_Suipian_%d", j)),
                       numbered(j <= 9 ? "imgs/egg/shangdian_niudan_xianshi_0%d.png"
                                       : "imgs/egg/shangdian_niudan_xianshi_%d.png",
                                j));
    }
    egg_->setVisible(true);

    if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kEgg)) {
        // Setting eggTimeline_ is what lets onTap react. If the timeline cannot be created, it
        // stays null and taps are ignored.
        eggTimeline_ = timeline;
        egg_->runAction(timeline);
        // The entry animation plays once and then passes to the looping idle. The lambda is called
        // by the timeline it points to, so a plain pointer is enough.
        timeline->play("tanchu", false, [timeline](const std::string&) { timeline->play("idle0", true); });
    }
    if (light_) {
        if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kEggLight)) {
            light_->runAction(timeline);
            timeline->play("light_chuxian", false,
                           [timeline](const std::string&) { timeline->play("light_idle", true); });
        }
    }
}

void ShowEggDialogForm::onTap() {
    // Until the egg is out a tap is nobody's.
    if (!eggTimeline_ || tapCount_ >= kTaps) return;
    // Touch stays off until onTapEnd, so quick taps cannot skip a crack animation or count twice.
    content_->setTouchEnabled(false);
    playEffect(SoundId::kEggTouch);
    ++tapCount_;
    // The count has already gone up, so the first tap plays "touch1", and onTapEnd then loops
    // "idle1" while it waits for the next.
    eggTimeline_->play(numbered("touch%d", tapCount_), false, [this](const std::string&) { onTapEnd(); });
}

// Before the last tap this only gives the touch back. After the last one touch stays off for good
// and the egg opens.
void ShowEggDialogForm::onTapEnd() {
    if (tapCount_ < kTaps) {
        eggTimeline_->play(numbered("idle%d", tapCount_), true);
        content_->setTouchEnabled(true);
        return;
    }
    if (guideRunning()) hideGuide();
    const e2d::Vec2 centre = GTools::getInstance()->toWorldPoint(content_);
    // The particles hang on the form and not on the egg, so they are still seen when onOpened
    // hides the egg.
    for (const char* file : kParticles) addParticleOnNode(file, this, centre, kParticleZ);
    eggTimeline_->play("open", false, [this](const std::string&) { onOpened(); });
}

void ShowEggDialogForm::onOpened() {
    playEffect(SoundId::kEggOpen);
    showIf(egg_, false);
    addDrop();
    if (guideRunning()) {
        // The wait gives the panel time to grow from its tiny starting scale before the guide
        // points at its OK button.
        delayExecute(this, kGuideDelay, [this] {
            NavMenuForm* nav = navMenu();
            e2d::Node* ok = getChildWidgetByName(prizePanel_, "Btn_Ok");
            if (nav && ok) nav->showFirstGuid(GTools::getInstance()->toWorldPoint(ok));
        });
    }
}

// Both ends of a window count, and the first match wins: with windows 1 to 40 and 41 to 100, a
// roll of 40 takes the first and 41 the second. A drop without a window reads as 0 to 0 and cannot
// be hit, since rolls start at 1.
EggDrop* ShowEggDialogForm::dropForRoll(int roll) {
    for (EggDrop* drop : ItemList::getInstance()->getEggDropList()) {
        const std::vector<int> window = drop->getRandom();
        if (item(window, 0) <= roll && roll <= item(window, 1)) return drop;
    }
    return nullptr;
}

void ShowEggDialogForm::addDrop() {
    if (drawn_) return;
    // One form draws one prize. The mark is set before refresh runs below, because refresh shows
    // no prize without it.
    drawn_ = true;
    // An eggId_ of 0 or less means a random prize; a higher one names the prize itself. If neither
    // way finds a drop, the panel still opens, so the player can press OK and leave.
    if (eggId_ <= 0) {
        const int roll = GTools::getInstance()->random(1, kRollCount);
        chosenDrop_ = dropForRoll(roll);
        if (!chosenDrop_)
            e2d::logWarning("ShowEggDialogForm: no prize window holds the roll %d; no prize", roll);
    } else {
        chosenDrop_ = ItemList::getInstance()->getEggDropByID(eggId_);
        if (!chosenDrop_) e2d::logWarning("ShowEggDialogForm: no prize has the ID %d; no prize", eggId_);
    }
    // grantPrize fills view_ and prizeCoins_, which refresh then only displays, so the two must
    // run in this order.
    grantPrize();
    refresh(nullptr);
    if (!prizePanel_) return;
    prizePanel_->setVisible(true);
    prizePanel_->setScale(kStartScale);
    prizePanel_->runAction(e2d::EaseBounceOut::create(e2d::ScaleTo::create(kPrizeGrowSeconds, 1.0f)));
}

void ShowEggDialogForm::grantPrize() {
    view_ = PrizeView();
    if (!chosenDrop_) return;
    const std::vector<int> coin = chosenDrop_->getCoin();
    const int type = chosenDrop_->getType();
    if (type == kCoins || type == kRandomCoins) {
        // With coins {50, 200} a kCoins prize is 50, and a kRandomCoins prize is drawn between 50
        // and 200. Nothing is saved yet; onOk pays it out.
        prizeCoins_ =
            type == kCoins ? item(coin, 0) : GTools::getInstance()->random(item(coin, 0), item(coin, 1));
        view_.icon = chosenDrop_->getIcon();
        view_.count = true;
        view_.tip = true;
        view_.tipMessage = kCoinsMessage;
        return;
    }
    ItemList* items = ItemList::getInstance();
    if (type == kTool) {
        if (Props* prop = items->getPropsByID(chosenDrop_->getItemId())) {
            const std::vector<std::string> pics = prop->getPic();
            view_.icon = pics.empty() ? std::string() : pics[0];
            // For an item the first coin number is what the player gets instead when the item is
            // already owned.
            grantItem(prop->getKey(), prop->getLockType(), prop->getMsgId(), item(coin, 0));
            return;
        }
    } else if (type == kDecoration) {
        if (Decoration* deco = items->getDecorationByID(chosenDrop_->getItemId())) {
            const std::vector<std::string> pics = deco->getPic();
            view_.icon = pics.empty() ? std::string() : pics[0];
            grantItem(deco->getKey(), deco->getLockType(), deco->getMsgId(), item(coin, 0));
            return;
        }
    }
    // Reached when the type is unknown or the item ID finds nothing. view_ is still blank, so the
    // panel shows no tip, count or badge.
    e2d::log("ShowEggDialogForm: prize %d (type %d, item %d) has nothing to give", chosenDrop_->getID(), type,
             chosenDrop_->getItemId());
}

void ShowEggDialogForm::grantItem(const std::string& key, int lockType, int msgId, int coins) {
    // The lock is read now: a video lock that the lists lowered to coins counts as a coin lock.
    Permission* permission = Permission::getInstance();
    if (lockType != kCoinLock && lockType != kVideoLock) return;  // a free item gives nothing
    // The tip appears only for items with a message of their own; this also decides whether the
    // coins message for an owned item is seen.
    view_.tip = msgId >= 1;
    // Each kind of lock has its own record, so the test here and the unlock below must use the
    // same one.
    const bool had =
        lockType == kCoinLock ? permission->getItemPermission(key) : permission->isVideoUnlock(key);
    if (had) {
        // An item already owned turns into coins. view_.count stays false, so the coin badge shows
        // without an amount.
        view_.asCoins = true;
        prizeCoins_ = coins;
        view_.tipMessage = kCoinsMessage;
        return;
    }
    view_.isNew = true;
    view_.tipMessage = msgId;
    // The unlock is recorded at the draw, not at onOk, so the player keeps the item even if the OK
    // button is never pressed.
    if (lockType == kCoinLock) {
        permission->unlockItemPermission(key);
    } else {
        permission->setVideoUnlock(key);
    }
}

void ShowEggDialogForm::refresh(e2d::Object*) {
    if (!prizePanel_) return;
    e2d::Node* light = getChildWidgetByName(prizePanel_, "Img_PropBg");
    // refresh can run many times in one show. Without this mark each run would add another endless
    // turn to the light and speed it up.
    if (light && !lightTurning_) {
        lightTurning_ = true;
        light->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kPrizeLightTurnSeconds, 360)));
    }
    e2d::Node* icon = getChildWidgetByName(prizePanel_, "Img_Icon");
    sizeFromPicture(icon);
    e2d::Node* count = getChildWidgetByName(prizePanel_, "Txt_Count");
    // The badges and the count are hidden first, so a refresh before the draw, or one without a
    // prize, leaves none of the layout's own showing.
    showIf(getChildWidgetByName(prizePanel_, "Img_New"), false);
    showIf(getChildWidgetByName(prizePanel_, "Img_Coin"), false);
    showIf(count, false);
    if (!drawn_ || !chosenDrop_) return;

    e2d::Node* tip = getChildWidgetByName(prizePanel_, "Txt_Tip");
    if (!view_.icon.empty()) setPicture(icon, view_.icon);
    showIf(tip, view_.tip);
    if (view_.tipMessage >= 1) setText(tip, messageText(view_.tipMessage));
    showIf(getChildWidgetByName(prizePanel_, "Img_New"), view_.isNew);
    showIf(getChildWidgetByName(prizePanel_, "Img_Coin"), view_.asCoins);
    if (view_.count) {
        showIf(count, true);
        // Prize coins of 80 read "x80".
        setText(count, numbered("x%d", prizeCoins_));
    }
}

void ShowEggDialogForm::onOk() {
    // One press takes the prize; the pop-up is closing from here on.
    if (taken_) return;
    taken_ = true;
    if (auto* ok = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(prizePanel_, "Btn_Ok")))
        ok->setTouchEnabled(false);
    if (prizeCoins_ > 0) {
        // The balance is read afresh, so a daily egg's price taken after this form opened is
        // already in it: 120 left plus a prize of 80 gives 200.
        save()->setIntSave(SAVE_ID_INT_COIN, save()->getIntSave(SAVE_ID_INT_COIN, 0) + prizeCoins_);
        if (NavMenuForm* nav = navMenu())
            nav->playAddCoinAnimation(GTools::getInstance()->toWorldPoint(prizePanel_), kFlyingCoins,
                                      prizeCoins_);
    }
    // Pressing OK on the free egg ends the first-time guide. The flag goes off before the post, so
    // observers of kFirstGuide see it as finished.
    if (guideRunning() && eType_ == kFreeEggType) {
        hideGuide();
        save()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
        e2d::Notifications::instance().post(Notify::kFirstGuide);
    }
    playEffect(SoundId::kButton);
    closeForm(nullptr);
}
