/*
 * Draws touch hints from a loaded layout while a listener of its own hears touches and lets them
 * through. init() loads the layout, registers the listener and prepares the two hint elements;
 * either may be missing, and its hint then shows nothing. Both show methods begin with
 * autoHideGuide(), so one hint at most is visible at a time. The listener is unregistered in
 * onExit(), or in the destructor when that did not happen.
 */
#include "ui/UIGuideForm.h"

#include "core/LayoutFiles.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"

namespace {
constexpr int kTouchPriority = -2;
}  // namespace

UIGuideForm* UIGuideForm::create() {
    auto* form = new UIGuideForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

UIGuideForm::UIGuideForm() : Form(WINDOW_ID_GUIDE) {
    enableBackKey_ = false;
}

UIGuideForm::~UIGuideForm() {
    // Built but never on the stage, it still has its listener, whose handler points here.
    if (touchListener_) {
        e2d::Engine::instance().dispatcher().removeListener(touchListener_.get());
        // Whoever still holds the listener would otherwise call a lambda whose form is gone.
        touchListener_->onBegan = nullptr;
    }
}

bool UIGuideForm::init() {
    if (!Form::init()) return false;

    root_ = e2d::LayoutReader::load(LayoutFile::kGuide);
    if (root_) {
        addChild(root_);
    } else {
        // Not a reason to fail: init() goes on and still returns true, so the caller gets a
        // working form without hints.
        e2d::logError("UIGuideForm: \"%s\" gave no layout; the overlay shows no hints", LayoutFile::kGuide);
    }

    e2d::TouchListener* listener = e2d::TouchListener::create();
    listener->setSwallowsTouches(true);
    listener->onBegan = [this](const e2d::Touch& t) { return onTouchBegan(t); };
    e2d::Engine::instance().dispatcher().addListener(listener, kTouchPriority);
    touchListener_ = listener;

    hand_ = getChildWidgetByName(root_, "Img_Hand");
    if (hand_) {
        hand_->setVisible(false);
    } else if (root_) {
        e2d::logError("UIGuideForm: \"%s\" has no Img_Hand; no slide hints", LayoutFile::kGuide);
    }

    click_ = getChildWidgetByName(root_, "Img_Click");
    if (click_) {
        // The pulse runs for the overlay's whole life, shown or not.
        click_->runAction(e2d::RepeatForever::create(
            e2d::Sequence::create({e2d::ScaleTo::create(0.5f, 1.2f), e2d::ScaleTo::create(0.5f, 0.8f)})));
        click_->setVisible(false);
    } else if (root_) {
        e2d::logError("UIGuideForm: \"%s\" has no Img_Click; no click hints", LayoutFile::kGuide);
    }
    return true;
}

void UIGuideForm::onExit() {
    Form::onExit();
    if (touchListener_) {
        e2d::Engine::instance().dispatcher().removeListener(touchListener_.get());
        // The empty reference tells the destructor that nothing is left to unregister.
        touchListener_.reset();
    }
}

bool UIGuideForm::onTouchBegan(const e2d::Touch&) {
    // Never claimed, so never swallowed: the touch goes on to what lies below.
    return false;
}

void UIGuideForm::showClick(e2d::Vec2 point) {
    autoHideGuide();
    if (!click_) return;
    // A node's position is relative to its parent, so the overlay point has to be converted first.
    click_->setPosition(inParentOf(click_, point));
    click_->setVisible(true);
}

void UIGuideForm::showSlideGuide(e2d::Vec2 from, e2d::Vec2 to) {
    autoHideGuide();
    if (!hand_) return;
    const e2d::Vec2 start = inParentOf(hand_, from);
    const e2d::Vec2 end = inParentOf(hand_, to);
    hand_->setPosition(start);
    hand_->setVisible(true);
    hand_->stopAllActions();
    // Measured in overlay units, not in the parent's. From (0, 0) to (300, 400) is 500 units, so
    // the move lasts 500 / 400 = 1.25 seconds, and a round with its pause 2.25.
    const float distance = (to - from).length();
    // Place puts the hand back at the start of each round; without it the second move would begin
    // where it ends and the hand would stand still.
    hand_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::Place::create(start), e2d::MoveTo::create(distance / kHandSpeed, end),
                               e2d::Delay::create(kHandPause)})));
}

void UIGuideForm::autoHideGuide() {
    // Only hidden, not stopped: the pulse is started once, in init(), and showClick() does not
    // start it again.
    if (click_) click_->setVisible(false);
    if (hand_) {
        hand_->stopAllActions();
        hand_->setVisible(false);
    }
}

e2d::Vec2 UIGuideForm::inParentOf(const e2d::Node* element, e2d::Vec2 point) const {
    const e2d::Node* parent = element->parent();
    // Goes through world coordinates, which both spaces share; an element without a parent takes
    // the point unchanged.
    return parent ? parent->toLocal(toWorld(point)) : point;
}
