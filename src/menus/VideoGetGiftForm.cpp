/*
 * Lays out a row of gift boxes, lets the child pick one and pays out the coins it turns out to
 * hold. A build without its layout fails and yields null; otherwise the boxes found get a touch
 * handler that leads to pick. From there everything runs on timers: pick locks the boxes and gives
 * each a sequence that ends in reveal, with finish at the end of the picked one's. The two vectors
 * share one index, while picked_ holds a tag, which reveal compares to decide who is paid.
 */
#include "menus/VideoGetGiftForm.h"

#include <string>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "platform/KivSDK.h"
#include "ui/PopLayer.h"

namespace {

// One skin a box, by its tag.
constexpr const char* kSkins[VideoGetGiftForm::kBoxCount] = {"skins", "skins1", "skins2", "skins3"};

// Takes null as well: the cast yields null for a missing node or one that is not a Text, and the
// call then does nothing.
void outline(e2d::Node* node) {
    if (auto* text = dynamic_cast<e2d::ui::Text*>(node)) text->setOutline(e2d::Color4B(0, 0, 0, 0), 2);
}

}  // namespace

// The banner is asked to go at construction, before it is known whether the layout can be built.
VideoGetGiftForm::VideoGetGiftForm() : Form(WINDOW_ID_VIDEO_GET_GIFT) {
    KivSDK::getInstance()->hideBannerAD();
}

VideoGetGiftForm* VideoGetGiftForm::create() {
    auto* form = new VideoGetGiftForm();
    // The form is not in the autorelease pool yet, so a failed build has to be deleted here.
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool VideoGetGiftForm::init() {
    if (!Form::init() || !createUI()) return false;
    KivSDK* sdk = KivSDK::getInstance();
    sdk->hideBannerAD();
    sdk->hideOptAD();
    return true;
}

bool VideoGetGiftForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kVideoGetGift);
    if (!root_) {
        e2d::logError("VideoGetGiftForm: \"%s\" gave no layout; no gift boxes", LayoutFile::kVideoGetGift);
        return false;
    }
    addChild(root_);
    if (e2d::Node* center = getChildWidgetByName(root_, "Img_Center")) {
        // The holder's own picture goes; the boxes on it stay.
        center->setOpacityCascades(false);
        center->setOpacity(0);
        const e2d::Size win = e2d::Engine::instance().winSize();
        center->setPosition(win.width * 0.5f, win.height * 0.55f);
    }

    // Layout names count from 1 and tags from 0, so Block_1 gets tag 0 and the first skin. A
    // missing box leaves a gap in the tags but none in the vectors: without Block_2, index 1 holds
    // tag 2. Past this loop a box must therefore be matched by tag(), not by its index.
    for (int i = 1; i <= kBoxCount; ++i) {
        const std::string name = "Block_" + std::to_string(i);
        auto* box = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, name));
        if (!box) {
            e2d::logError("VideoGetGiftForm: \"%s\" has no %s; that box is left out",
                          LayoutFile::kVideoGetGift, name.c_str());
            continue;
        }
        const int tag = i - 1;
        box->setTag(tag);
        box->setTouchEnabled(true);
        box->onTouch([this, tag](e2d::ui::Widget*, e2d::ui::TouchEventType type) {
            if (type == e2d::ui::TouchEventType::ENDED) pick(tag);
        });
        delayShowNode(box, kBoxShowDelay, FORM_SHOW_SPEED_NORMAL, false);

        e2d::SkeletonNode* skeleton = e2d::SkeletonNode::create(kSkeleton, kAtlas, kSkeletonScale);
        if (skeleton) {
            skeleton->setAnimation(0, kWaiting, true);
            const e2d::Size size = box->contentSize();
            skeleton->setPosition(size.width / 2, size.height / 2);
            box->addChild(skeleton);
            skeleton->setSkin(kSkins[tag]);
        }
        // Pushed as a pair, a null skeleton included, because pick reads both vectors with the
        // same index.
        blocks_.push_back(box);
        boxSkeletons_.push_back(skeleton);
    }
    return true;
}

void VideoGetGiftForm::show() {
    addPopLayer(this);
}

// Works once: the first pick moves picked_ off -1, and later calls return before the sound.
void VideoGetGiftForm::pick(int tag) {
    if (picked_ >= 0) return;
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    picked_ = tag;
    for (e2d::ui::Widget* box : blocks_) box->setTouchEnabled(false);

    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        const int boxTag = blocks_[k]->tag();
        e2d::SkeletonNode* skeleton = boxSkeletons_[k];
        // A box without its skeleton still opens, pays and ends on time.
        e2d::Node* timer = skeleton ? static_cast<e2d::Node*>(skeleton) : blocks_[k];
        // Captures by value, since the action runs long after this pass of the loop is over. The
        // animation plays once, without looping.
        auto open = [skeleton](const char* animation) {
            return e2d::Call::create([skeleton, animation] {
                if (skeleton) skeleton->setAnimation(0, animation, false);
            });
        };
        auto revealBox = e2d::Call::create([this, boxTag] { reveal(boxTag); });
        if (boxTag == tag) {
            if (skeleton) skeleton->setAnimation(0, kPickedOpens, false);
            // Reveal at 1 s, then the remaining 5 - 1 = 4 s, then finish. Just this sequence
            // carries finish, so the form ends once.
            timer->runAction(e2d::Sequence::create({e2d::Delay::create(kPickedReveal), revealBox,
                                                    e2d::Delay::create(kFinish - kPickedReveal),
                                                    e2d::Call::create([this] { finish(); })}));
        } else {
            // Wait 2 s, open, wait 3 - 2 = 1 s more, reveal. That leaves the amounts on show for 2
            // s before finish at 5 s.
            timer->runAction(
                e2d::Sequence::create({e2d::Delay::create(kOthersOpen), open(kOtherOpens),
                                       e2d::Delay::create(kOthersReveal - kOthersOpen), revealBox}));
        }
    }
}

void VideoGetGiftForm::reveal(int tag) {
    e2d::ui::Widget* box = nullptr;
    for (e2d::ui::Widget* b : blocks_)
        if (b->tag() == tag) box = b;
    // The second argument is a count of values, not an upper bound: 51 values from 20 on end at 20
    // + 51 - 1 = 70.
    const int coins = GTools::getInstance()->random(kLeastCoins, kCoinChoices);

    auto* label = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Img_Reward"));
    if (label && box) {
        // The layout has one reward label, so each box shows a copy of it.
        label = label->clone();
        label->setVisible(true);
        const e2d::Size size = box->contentSize();
        label->setPosition(size.width * 0.5f * box->scaleX(), size.height * 0.5f * box->scaleY());
        box->addChild(label, kRewardZOrder);
        outline(getChildWidgetByName(root_, "Text_X"));
        outline(getChildWidgetByName(root_, "Text_Number"));
        if (tag == picked_) {
            label->runAction(e2d::JumpBy::create(1.0f, e2d::Vec2(0, 0), 150, 1));
        } else {
            label->setScale(0);
            label->runAction(e2d::ScaleTo::create(0.5f, 1.0f));
        }
        // Searched from the copy, not from root_, so the icon and number set are those of this
        // box.
        if (auto* icon = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(label, "Img_Reward_Icon")))
            icon->setPicture(kCoinPicture);
        if (auto* number = dynamic_cast<e2d::ui::Text*>(getChildWidgetByName(label, "Text_Number")))
            number->setString(std::to_string(coins));
    } else if (!label) {
        e2d::logError("VideoGetGiftForm: \"%s\" has no Img_Reward; box %d shows no amount",
                      LayoutFile::kVideoGetGift, tag);
    }
    // The picked box pays whether or not its amount can be shown.
    if (tag != picked_) return;
    SaveManage* save = SaveManage::getInstance();
    save->setIntSave(SAVE_ID_INT_COIN, save->getIntSave(SAVE_ID_INT_COIN, 0) + coins);
    // Posted after the save, so a listener that reads the coins finds the new total.
    e2d::Notifications::instance().post(Notify::kRefresh);
}

void VideoGetGiftForm::finish() {
    // The opener hears while the form is still in the scene. Removal comes last because it may
    // free the form; no member is touched after it.
    if (getSubWindowCallback()) getSubWindowCallback()(true);
    removeFromParent();
}
