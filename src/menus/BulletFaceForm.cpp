/*
 * Shows a bonus picture that turns into a coin and pays coins into the save, in one of two ways
 * chosen by the face record's type. With type 1, a single copy appears at the given point and pays
 * without a tap, and the form closes when its coin animation ends. With other types, a timer drops
 * copies down the window, a tap pays for the copy it catches, and the timer closes the form once
 * the record's count is used up. Callers go through create(), which builds the layout and starts
 * the bonus, and then show(), which puts the form on screen.
 */
#include "menus/BulletFaceForm.h"

#include <cstdint>
#include <limits>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Face.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "ui/PopLayer.h"

namespace {

constexpr int kEffectZ = 100;

void playEffect(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

// Adds in 64 bits so that the sum can't overflow, then clamps it to the int range from 0 up. A
// balance of 2147483647 plus 50 stays at 2147483647, and 10 plus -30 gives 0. The refresh notice
// goes out after the save, so listeners that read the balance find the new one.
void pay(int coins) {
    SaveManage* save = SaveManage::getInstance();
    const std::int64_t sum = static_cast<std::int64_t>(save->getIntSave(SAVE_ID_INT_COIN, 0)) + coins;
    const std::int64_t top = std::numeric_limits<int>::max();
    save->setIntSave(SAVE_ID_INT_COIN, static_cast<int>(sum > top ? top : (sum < 0 ? 0 : sum)));
    e2d::Notifications::instance().post(Notify::kRefresh);
}

}  // namespace

BulletFaceForm::BulletFaceForm() : Form(WINDOW_ID_BULLET_FACE) {}

BulletFaceForm::~BulletFaceForm() {
    // Ends the rain's looping sound.
    SoundManage::getInstance()->stopSound();
}

// Returns nullptr when the record is null, init fails or the layout can't be used. The record and
// point must be set before createUI(), which reads both and for type 1 already pays. After
// autorelease() a failed form is left to the pool, so it must not be deleted by hand.
BulletFaceForm* BulletFaceForm::create(Face* face, e2d::Vec2 worldPoint) {
    if (!face) {
        e2d::logError("BulletFaceForm: no face record; no bonus");
        return nullptr;
    }
    auto* form = new BulletFaceForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    form->face_ = face;
    form->startPoint_ = worldPoint;
    return form->createUI() ? form : nullptr;
}

void BulletFaceForm::show() {
    addPopLayer(this, kPopLayerZOrder);
}

bool BulletFaceForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kBulletFace);
    if (!root_) {
        e2d::logError("BulletFaceForm: \"%s\" gave no layout; no bonus", LayoutFile::kBulletFace);
        return false;
    }
    addChild(root_);
    template_ = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Panel_Item"));
    if (!template_) {
        e2d::logError("BulletFaceForm: \"%s\" has no Panel_Item to copy; no bonus", LayoutFile::kBulletFace);
        return false;
    }
    // The picture goes on the template before the first clone, so the copies carry it. An empty
    // picture list keeps the layout's own.
    if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(template_, "Img_Face"))) {
        picture->setSizeFromPicture(true);
        const std::vector<std::string> pics = face_->getPic();
        if (!pics.empty()) picture->setPicture(pics[0]);
    }

    // Hiding the layout doesn't hide the coin, because copies are added to the form itself and not
    // to root_.
    if (face_->getType() == 1) {
        root_->setVisible(false);
        createItem(0);
        return true;
    }
    SoundManage::getInstance()->playSound(SoundId::kFaceRain, true, true);
    const e2d::Size win = e2d::Engine::instance().winSize();
    addParticleOnNode(kRainEffect, this, e2d::Vec2(win.width / 2, win.height / 2), kEffectZ);
    root_->setVisible(true);
    schedule([this](float dt) { createItem(dt); }, kRainInterval, kTimerKey);
    return true;
}

e2d::ui::Widget* BulletFaceForm::copyTemplate() {
    e2d::ui::Widget* item = template_->clone();
    addChild(item);
    return item;
}

void BulletFaceForm::createItem(float) {
    if (face_->getType() == 1) {
        e2d::Node* item = copyTemplate();
        ++itemCount_;
        item->setPosition(toLocal(startPoint_));
        addGold(item);
        return;
    }
    // Counts before comparing: from a count of 0 with a delay of 20, ticks 1 to 20 drop a copy and
    // tick 21 closes the form, taking along copies still falling.
    if (++itemCount_ > face_->getDelay()) {
        unschedule(kTimerKey);
        closeForm(nullptr);
        return;
    }
    e2d::ui::Widget* item = copyTemplate();
    const e2d::Size win = e2d::Engine::instance().winSize();
    const float w = item->contentSize().width;
    GTools* tools = GTools::getInstance();
    // The margins keep copies off the side edges: with a width of 90 in a window 960 wide, x runs
    // from 60 to 825.
    const float x = static_cast<float>(
        tools->random(static_cast<int>(2 * w / 3), static_cast<int>(win.width - 1.5f * w)));
    const float y = static_cast<float>(tools->random(static_cast<int>(1.2f * win.height), 200));
    item->setPosition(x, y);
    item->setTouchEnabled(true);
    // Touch goes off before the payout, so a second tap on the same copy can't pay again.
    item->onClick([this](e2d::ui::Widget* caught) {
        playEffect(SoundId::kFaceCaught);
        caught->setTouchEnabled(false);
        addGold(caught);
    });
    item->runAction(e2d::Sequence::create(
        {e2d::MoveTo::create(kFallSeconds, e2d::Vec2(x, kBelowWindow)), e2d::RemoveSelf::create()}));
}

// Stopping the actions first also cancels the fall's closing RemoveSelf, which would otherwise cut
// the coin short. The particles hang on the form, so the item's shrinking and removal don't affect
// them.
void BulletFaceForm::addGold(e2d::Node* item) {
    item->stopAllActions();
    hideSubWidgetByName(item, "Img_Face");
    const e2d::Vec2 at = toLocal(GTools::getInstance()->toWorldPoint(item));
    addParticleOnNode("particle/effect_wancheng_light.plist", this, at, kEffectZ);
    addParticleOnNode("particle/effect_wancheng_star.plist", this, at, kEffectZ);
    playEffect(SoundId::kCoinFly);
    showSubWidgetByName(item, "Img_Gold");
    item->setScale(0.01f);
    // Paid now: the close may come before the coin has finished popping.
    pay(face_->getOutPut());
    // A single coin closes the whole form at its end, while a rain coin removes just itself and
    // leaves closing to the timer.
    const bool single = face_->getType() == 1;
    e2d::Action* last = single ? static_cast<e2d::Action*>(e2d::Call::create([this, item] {
        e2d::Ref<e2d::Node> hold(item);  // the close takes the coin with the form
        closeForm(nullptr);
    }))
                               : static_cast<e2d::Action*>(e2d::RemoveSelf::create());
    // Pop, rise and shrink take 0.1 + 0.3 + 0.1 = 0.5 seconds before the last action runs.
    item->runAction(
        e2d::Sequence::create({e2d::EaseBounceOut::create(e2d::ScaleTo::create(0.1f, 1.0f)),
                               e2d::EaseBounceIn::create(e2d::MoveBy::create(0.3f, e2d::Vec2(0, 50))),
                               e2d::ScaleTo::create(0.1f, 0.01f), last}));
}

void BulletFaceForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    // Goes at once: the removal stops the rain and every coin still popping.
    e2d::Ref<BulletFaceForm> self(this);
    // The parent may hold the last reference, so self keeps the form alive until this method
    // returns. Callers should return straight afterwards without touching members.
    removeFromParent();
}
