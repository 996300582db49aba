/*
 * Times, shows and takes down the floating face. showFaceStart counts one tick a second on the
 * menu's scheduler, updateFaceTime ends the count and shows the bubble, and then either the
 * timeout hides it or a tap starts the bonus. faceTickCount_ ties these together: it counts the
 * wait, and a tap sets it to 0 to tell the pending timeout that the bubble has been dealt with.
 */
#include "menus/NavFaceBubble.h"

#include <vector>

#include "core/GTools.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Face.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Widgets.h"
#include "menus/MenuOpenings.h"
#include "menus/NavMenuForm.h"
#include "ui/ScreenHost.h"

namespace {

constexpr float kBlockTime = 0.5f;

void playEffect(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

}  // namespace

NavFaceBubble::NavFaceBubble(NavMenuForm& menu) : menu_(menu) {}

void NavFaceBubble::build() {
    panelBulletFace_ = menu_.widget("Panel_BulletFace");
    if (panelBulletFace_) {
        panelBulletFace_->setVisible(false);
        panelBulletFace_->setTouchEnabled(false);
        panelBulletFace_->onClick([this](e2d::ui::Widget* w) { onBubbleTap(w); });
    }
    imgFace_ = menu_.widget("Img_Face");
}

void NavFaceBubble::showFaceStart() {
    faceTickCount_ = 0;
    menu_.schedule([this](float dt) { updateFaceTime(dt); }, 1.0f, kTimerKey);
}

void NavFaceBubble::updateFaceTime(float) {
    const int before = faceTickCount_++;
    // The value before the increment is compared, so ticks 1 to 19 return here and the 20th, with
    // before at 19, goes on.
    if (before < kTicks - 1) return;
    menu_.unschedule(kTimerKey);
    // The timer is already off by now, so outside a station the turn is lost until showFaceStart
    // is called again.
    if (isStationWindow(ScreenHost::runningWindow())) showBulletFace();
}

void NavFaceBubble::showBulletFace() {
    if (!panelBulletFace_) return;
    const std::vector<Face*> faces = ItemList::getInstance()->getFaceList();
    const int n = static_cast<int>(faces.size());
    // Draws an id and not an index, so the table's ids have to run from 1 to n for this to find a
    // face.
    Face* face = n > 0 ? ItemList::getInstance()->getFaceByID(GTools::getInstance()->random(1, n)) : nullptr;
    if (!face || face->getPic().empty()) {
        e2d::logWarning("NavMenuForm: no face to show (%d in the table); no bubble", n);
        return;
    }
    playEffect(SoundId::kFace1 + GTools::getInstance()->random(0, kSounds));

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
    menu_.ButtonBreathAction(panelBulletFace_);
    // Keyed, so that a screen change can call it off before it stops the next screen's timer.
    menu_.scheduleOnce(
        [this](float) {
            // After a tap the count is 0 and nothing is left to hide; for an untouched bubble it
            // still stands at 20.
            if (faceTickCount_ < 1) return;
            menu_.unschedule(kTimerKey);
            panelBulletFace_->setTouchEnabled(false);
            panelBulletFace_->setVisible(false);
        },
        kShowTime, kTimeOutKey);
}

void NavFaceBubble::hideBulletFace() {
    // Both timers go before the null check, so they are called off even when the layout has no
    // bubble.
    menu_.unschedule(kTimerKey);
    menu_.unschedule(kTimeOutKey);
    if (!panelBulletFace_) return;
    panelBulletFace_->setTouchEnabled(false);
    panelBulletFace_->setVisible(false);
}

void NavFaceBubble::onBubbleTap(e2d::ui::Widget* bubble) {
    playEffect(SoundId::kButton);
    const e2d::Vec2 at = menu_.toLocal(GTools::getInstance()->toWorldPoint(bubble));
    menu_.addParticleOnNode("particle/effect_wancheng_light.plist", &menu_, at, 100);
    menu_.addParticleOnNode("particle/effect_wancheng_star.plist", &menu_, at, 100);
    faceTickCount_ = 0;
    menu_.ButtonAction(bubble);
    menu_.showTouchEnabledDelay(kBlockTime);
    menu_.unschedule(kTimerKey);
    bubble->setTouchEnabled(false);
    bubble->setVisible(false);
    // Face and place are taken now, as the bonus opens half a second later and the members may
    // have changed by then.
    Face* face = faceRecord_;
    const e2d::Vec2 facePoint = GTools::getInstance()->toWorldPoint(imgFace_ ? imgFace_ : bubble);
    NavMenuForm* menu = &menu_;
    menu_.delayExecute(&menu_, 0.5f,
                       [menu, face, facePoint] { openings::openFaceBonus(menu, face, facePoint); });
}
