/*
 * Runs the corner as two separate polls and a set of tap handlers. playAdRewardCheck restarts a
 * repeating check that puts up a teaser once enough time has passed; the corner panel's tag
 * remembers which kind is up, and tapAdCorner opens what belongs to it. playVideoAvailableCheck
 * asks the SDK again and again until a video can play, then reveals the reward icon. build() has
 * to run before the rest, as it fills the element pointers; an element the layout lacks stays
 * null.
 */
#include "menus/NavAdCorner.h"

#include "core/GTools.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Panel.h"
#include "menus/MenuOpenings.h"
#include "menus/NavMenuForm.h"
#include "platform/KivSDK.h"
#include "ui/ScreenHost.h"

namespace {

using e2d::ui::TouchEventType;

constexpr float kBlockTime = 0.5f;
constexpr float kGuardTime = 0.5f;
// Shorter than kBlockTime, so the tap's work starts while the menu's blocker is still up and a
// second tap cannot slip in between.
constexpr float kCornerDelay = 0.2f;

bool savedBool(SAVE_ID id) {
    return SaveManage::getInstance()->getBoolSave(id, false);
}

void setShown(e2d::Node* n, bool on) {
    if (n) n->setVisible(on);
}

}  // namespace

// Keeps the reference and nothing more: the menu is still under construction at this point, so its
// layout can be searched only later, in build().
NavAdCorner::NavAdCorner(NavMenuForm& menu) : menu_(menu) {}

void NavAdCorner::build() {
    GTools* tools = GTools::getInstance();
    auto onTouchOf = [this](e2d::ui::Widget* w,
                            void (NavAdCorner::*handler)(e2d::ui::Widget*, TouchEventType)) {
        if (w) w->onTouch([this, handler](e2d::ui::Widget* e, TouchEventType t) { (this->*handler)(e, t); });
    };

    panelAdLayout_ = menu_.widget("Panel_AdLayout");
    menu_.saveWidgetPosition(panelAdLayout_);
    panelAdBlock_ = menu_.widget("Panel_AdBlock");
    if (panelAdBlock_) {
        // The panel's tag is the kind of teaser it shows (1 the mini games, 0 the video offer). It
        // starts at 1 like nextAdKind_.
        panelAdBlock_->setTag(1);
        if (auto* panel = dynamic_cast<e2d::ui::Panel*>(panelAdBlock_)) panel->setBackgroundOpacity(0);
        onTouchOf(panelAdBlock_, &NavAdCorner::onAdBlock);
    }
    imgMiniGame_ = menu_.widget("Img_MiniGame");
    onTouchOf(imgMiniGame_, &NavAdCorner::onMiniGame);
    imgAdPos2_ = menu_.widget("Img_AdPos2");
    tools->autoLayoutNode(imgAdPos2_, 4);

    imgVideoAd_ = menu_.widget("Img_VideoAd");
    if (imgVideoAd_) {
        onTouchOf(imgVideoAd_, &NavAdCorner::onVideoAd);
        // Laid out first and saved second, so that restoring the position brings the icon back to
        // its laid-out place and not to the one in the file.
        tools->autoLayoutNode(imgVideoAd_, 4);
        menu_.saveWidgetPosition(imgVideoAd_);
    }
    imgVideoReward_ = menu_.widget("Img_VideoReward");
    if (imgVideoReward_) {
        onTouchOf(imgVideoReward_, &NavAdCorner::onVideoReward);
        imgVideoReward_->setVisible(false);
        menu_.ButtonBreathAction(imgVideoReward_);
    }
    panelSpine_ = menu_.widget("Panel_Spine");
    setShown(panelSpine_, false);
}

// While the first-time guide's flag is set the corner neither shows nor starts its check.
void NavAdCorner::showAdPanelWith(int place) {
    if (savedBool(SAVE_ID_BOOL_IS_FIRST_GUID)) return;
    if (panelAdLayout_) {
        panelAdLayout_->setVisible(true);
        if (place == 1) {
            if (imgAdPos2_) panelAdLayout_->setPosition(imgAdPos2_->position());
        } else if (place == 0) {
            menu_.restoreWidgetPosition(panelAdLayout_, 0);
        }
    }
    setShown(imgVideoReward_, false);
    playAdRewardCheck();
}

// Starts the corner over, empty and untouchable. The old actions are stopped before the new one
// runs, so there is a single repeating check. lastAdShowTime_ is kept on purpose: with a teaser at
// second 1000 and a restart at 1010, checks begin again about 1012, but the next teaser waits for
// the first check from 1040 on.
void NavAdCorner::playAdRewardCheck() {
    if (!panelAdBlock_) return;
    panelAdBlock_->setVisible(false);
    panelAdBlock_->removeAllChildren();
    panelAdBlock_->stopAllActions();
    panelAdBlock_->setTouchEnabled(false);
    panelAdBlock_->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        {e2d::Delay::create(kCheckInterval), e2d::Call::create([this] { checkAdReward(); })})));
}

void NavAdCorner::checkAdReward() {
    const std::int64_t now = GTools::getInstance()->currentMachineTime();
    if (now - lastAdShowTime_ < kAdInterval) return;
    // Stamped before the teaser is built, so one that cannot be loaded also uses up its turn and
    // is not tried again every two seconds.
    lastAdShowTime_ = now;
    panelAdBlock_->removeChildByTag(kTeaserTag);
    panelAdBlock_->setVisible(true);
    // Must be stored before nextAdKind_ moves on at the end, or a tap would open the other kind.
    panelAdBlock_->setTag(nextAdKind_);

    const bool miniGame = nextAdKind_ == 1;
    if (e2d::SkeletonNode* teaser = e2d::SkeletonNode::create(kTeaserSkeleton, kTeaserAtlas, 1.0f)) {
        teaser->setAnimation(0, miniGame ? "xiaoyouxi_chuxian" : "liwuhe_chuxian", false);
        teaser->addAnimation(0, miniGame ? "xiaoyouxi_stand" : "liwuhe_stand", true, 0);
        e2d::ui::Widget* corner = panelAdBlock_;
        // The corner takes taps only from the moment the skeleton's animation sends its event, not
        // while the teaser is still appearing.
        teaser->setEventListener([corner](int, const std::string&, const std::string& event) {
            if (event == "event") corner->setTouchEnabled(true);
        });
        const e2d::Size size = panelAdBlock_->contentSize();
        teaser->setPosition(size.width / 2, size.height / 2);
        panelAdBlock_->addChild(teaser, 1, kTeaserTag);
    } else {
        e2d::logWarning("NavMenuForm: no teaser from \"%s\"; the corner stays empty", kTeaserSkeleton);
    }
    // Alternates the kinds: 1 becomes 0, and 0 becomes 0 + 1 = 1.
    nextAdKind_ = nextAdKind_ > 0 ? 0 : nextAdKind_ + 1;
}

void NavAdCorner::onAdBlock(e2d::ui::Widget* w, TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    menu_.delayEnableWidget(w, kGuardTime);
    menu_.showTouchEnabledDelay(kBlockTime);
    menu_.delayExecute(&menu_, kCornerDelay, [this] { tapAdCorner(); });
}

void NavAdCorner::tapAdCorner() {
    if (!panelAdBlock_) return;
    // Ends the repeating check, so that no new teaser changes the tag or the panel while the offer
    // is open; each branch below starts it again.
    panelAdBlock_->stopAllActions();
    const int kind = panelAdBlock_->tag();
    if (kind == 0) {
        auto afterOffer = [this](bool) {
            setShown(panelAdBlock_, false);
            playAdRewardCheck();
        };
        // Without the offer its return never comes: the corner starts over at once.
        if (!openings::openVideoOffer(&menu_, afterOffer)) afterOffer(false);
    } else if (kind == 1) {
        // The check restarts at once here and does not wait for the return from the game, unlike
        // the offer above.
        menu_.playMiniGame(false, [this] { afterMiniGame(); });
        playAdRewardCheck();
    }
}

void NavAdCorner::afterMiniGame() {
    SoundManage* sound = SoundManage::getInstance();
    // The default music scene of the screen shown: 1 the hall, 2 the stations.
    sound->setDefaultScene(ScreenHost::runningWindow() == WINDOW_ID_HALL ? 1 : 2);
    // The scene has to be set before this call, which is not told what to play.
    sound->playMusic();
    e2d::Notifications::instance().post("Enum_Restore_AfterMiniGame");
}

void NavAdCorner::onMiniGame(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        menu_.ButtonAction(w);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    } else if (type == TouchEventType::ENDED) {
        menu_.delayEnableWidget(w, kGuardTime);
        menu_.showTouchEnabledDelay(kBlockTime);
        // Opens the same games as the corner's teaser, but leaves the teaser and its check as they
        // are.
        menu_.delayExecute(&menu_, kCornerDelay,
                           [this] { menu_.playMiniGame(false, [this] { afterMiniGame(); }); });
    }
}

void NavAdCorner::onVideoAd(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        menu_.ButtonAction(w);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    } else if (type == TouchEventType::ENDED) {
        menu_.delayEnableWidget(w, kGuardTime);
        menu_.showTouchEnabledDelay(kBlockTime);
        menu_.delayExecute(&menu_, kCornerDelay, [this] {
            menu_.showRewardVideo(kIconVideoKey);
            // Runs whatever came of the request, so the reward icon is hidden until the SDK
            // reports a playable video again.
            playVideoAvailableCheck();
        });
    }
}

void NavAdCorner::onVideoReward(e2d::ui::Widget* w, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        menu_.ButtonAction(w);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    } else if (type == TouchEventType::ENDED) {
        menu_.delayEnableWidget(w, kGuardTime);
        menu_.showTouchEnabledDelay(kBlockTime);
        menu_.delayExecute(&menu_, kCornerDelay, [this] {
            // The answer can be ignored: if the offer does not open, nothing was changed that
            // would need undoing.
            openings::openVideoOffer(&menu_, [this](bool videoStarted) {
                if (videoStarted) playVideoAvailableCheck();
            });
        });
    }
}

// Hides the reward icon and polls until a video is ready. The first look comes after
// kCheckInterval, not at once. The poll runs on the video icon, so without that icon the reward
// icon stays hidden.
void NavAdCorner::playVideoAvailableCheck() {
    if (imgVideoAd_) {
        imgVideoAd_->setTouchEnabled(false);
        imgVideoAd_->stopAllActions();
        menu_.restoreWidgetPosition(imgVideoAd_, 0);
    }
    setShown(imgVideoReward_, false);
    if (!imgVideoAd_) return;
    e2d::ui::Widget* icon = imgVideoAd_;
    imgVideoAd_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::Delay::create(kCheckInterval), e2d::Call::create([this, icon] {
                                   if (!KivSDK::getInstance()->canPlayVideo()) return;
                                   // Stopping the icon's actions from inside its own action ends
                                   // the poll; it begins again only with the next
                                   // playVideoAvailableCheck.
                                   icon->stopAllActions();
                                   setShown(imgVideoReward_, true);
                               })})));
}

void NavAdCorner::finishVideoWatch(const std::string& key) {
    if (key != kGiftVideoKey || !savedBool(SAVE_ID_BOOL_IS_GIFT_VIDEO)) return;
    setShown(panelSpine_, true);
    // Cleared before the boxes are built, so a second report of the same video finds no flag and
    // opens nothing.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false);
    menu_.delayExecute(&menu_, 0.1f, [this] {
        auto afterGift = [this](bool) { setShown(panelSpine_, false); };
        // No gift boxes, no return step: the cover must not stay over the game.
        if (!openings::openGiftBoxes(&menu_, afterGift)) afterGift(false);
    });
}
