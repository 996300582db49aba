/*
 * Switches the game between the hall and the stations by swapping one content form under a hint
 * overlay and a menu that stay. A switch first empties the content slot and records the wanted
 * window, then either finishes at once or puts a loading screen into the slot. When the loading
 * screen reports back, the recorded window decides which form is built, which music plays and
 * which menu shows. The hall is held separately, so taking it out of the slot does not destroy it.
 */
#include "game/GameScene.h"

#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "engine/base/Log.h"
#include "game/HallForm.h"
#include "menus/GameSceneLoadingForm.h"
#include "menus/NavMenuForm.h"
#include "stations/ColorSelectForm.h"
#include "stations/InsideCleanForm.h"
#include "stations/LightSelectForm.h"
#include "stations/OutsideMaintainForm.h"
#include "stations/SprayForm.h"
#include "stations/TyreSelectForm.h"
#include "ui/Form.h"
#include "ui/UIGuideForm.h"

namespace {

// Relies on the window ids from the hall to colour selection being consecutive. An id added inside
// this range also needs a branch in createStationForm, or its content stays empty.
bool hasScreen(int windowId) {
    return windowId >= WINDOW_ID_HALL && windowId <= WINDOW_ID_COLOR_SELECT;
}

// Washing, outside repair and lights come with an interstitial ad.
bool getsInterstitial(int windowId) {
    return windowId == WINDOW_ID_SPRAY || windowId == WINDOW_ID_OUTSIDE_MAINTAIN ||
           windowId == WINDOW_ID_LIGHT_SELECT;
}

// Looks at direct children only and compares pointers, without reading anything from the node.
bool isChildOf(const e2d::Node* parent, const e2d::Node* node) {
    for (const e2d::Node* child : parent->children())
        if (child == node) return true;
    return false;
}

}  // namespace

GameScene* GameScene::scene() {
    auto* scene = new GameScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameScene::~GameScene() = default;

bool GameScene::init() {
    if (!e2d::Scene::init()) return false;

    // The loading screen ends by asking the running scene for its screen.
    GameSceneLoadingForm::setFinishLoadingHandler([](e2d::Scene* running) {
        // The handler captures nothing and works on the scene it is given, so it does not depend
        // on this object staying alive.
        if (auto* game = dynamic_cast<GameScene*>(running)) {
            game->finishLoading();
        } else {
            e2d::log("GameScene: the running scene is not the game scene; no screen is built");
        }
    });

    addChild(e2d::ColorLayer::create(e2d::Color4B{120, 230, 240, 255}), -1);

    // Overlay, menu and hall may each fail without failing the scene. Their pointers then stay
    // null, which is why later uses test them.
    if (UIGuideForm* guide = UIGuideForm::create()) {
        guideForm_ = guide;
        addChild(guide, kGuideZ);
    } else {
        e2d::logError("GameScene: the hint overlay could not be built");
    }
    if (NavMenuForm* nav = NavMenuForm::create()) {
        navForm_ = nav;
        addChild(nav, kNavZ);
    } else {
        e2d::logError("GameScene: the navigation menu could not be built");
    }
    if (HallForm* hall = HallForm::create()) {
        // Only held here, not added as a child; finishLoading adds it whenever the hall becomes
        // the content.
        keptHall_ = hall;
    } else {
        e2d::logError("GameScene: the hall could not be built");
    }

    // Comes last because the switch to the hall runs finishLoading at once, which uses the
    // overlay, the menu and the kept hall.
    showWinForm(WINDOW_ID_HALL);
    return true;
}

void GameScene::showWinForm(int windowId) {
    if (!hasScreen(windowId)) {
        e2d::log("GameScene::showWinForm: window %d has no screen; nothing changes", windowId);
        return;
    }
    // Done after the id check, so a refused window does not cut off sounds that are playing.
    SoundManage::getInstance()->stopSound();

    if (contentForm_) {
        // Held across the removal, then let go: a station goes, the kept hall stays.
        e2d::Ref<Form> old = contentForm_;
        contentForm_.reset();
        // A form that has already left the scene has another parent or none, and must not be
        // removed a second time.
        if (old->parent() == this) removeChild(old.get(), true);
    }
    // Set before the branches below, because finishLoading takes no argument and builds whatever
    // window is recorded here.
    currentForm_ = windowId;

    if (windowId == WINDOW_ID_HALL) {
        finishLoading();
    } else if (GameSceneLoadingForm* loading = GameSceneLoadingForm::create()) {
        // The loading screen takes the content slot itself. Another switch during the wait
        // therefore removes it like any other form, and the later window is the one that gets
        // built.
        contentForm_ = loading;
        addChild(loading, kContentZ);
        // Overlay and menu stay hidden during the wait; finishLoading makes both visible again.
        if (guideForm_) guideForm_->setVisible(false);
        if (navForm_) navForm_->setVisible(false);
    } else {
        // Without its loading screen the station is built at once.
        e2d::log("GameScene::showWinForm: no loading screen; window %d is shown at once", windowId);
        finishLoading();
    }
    putGuideAtItsZ();
}

void GameScene::finishLoading() {
    if (guideForm_) {
        guideForm_->autoHideGuide();
        guideForm_->setVisible(true);
    }
    if (navForm_) {
        navForm_->setVisible(true);
        navForm_->hideBulletFace();
    }

    // After a wait the slot holds the loading screen, which goes now. When showWinForm calls
    // directly the slot is already empty and this is skipped.
    if (contentForm_) {
        e2d::Ref<Form> old = contentForm_;
        contentForm_.reset();
        if (isChildOf(this, old.get())) removeChild(old.get(), true);
    }

    const int id = currentForm_;
    // Also covers a call before the first switch, when the id is still -1.
    if (!hasScreen(id)) return;
    const bool hall = id == WINDOW_ID_HALL;
    Form* station = nullptr;
    if (hall) {
        // If the hall could not be built this is null; the slot then stays empty and the menu is
        // still set up.
        contentForm_ = keptHall_.get();
        SoundManage::getInstance()->playMusic(SoundId::kBgmHall);
    } else {
        station = createStationForm(id);
        contentForm_ = station;
    }
    if (navForm_) navForm_->showAdPanelWith(1);

    // Stations start the face timer once the first car's guided visits are over; the hall never.
    if (!hall && navForm_ && SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, false))
        navForm_->showFaceStart();

    if (contentForm_) addChild(contentForm_.get(), kContentZ);
    if (navForm_) navForm_->refreshPotFlag();

    if (hall) {
        if (navForm_) navForm_->showHallMenu();
    } else {
        if (navForm_) navForm_->showGameMenu();
        SoundManage::getInstance()->playMusic(SoundId::kBgmStation);
    }
    // Comes after the station was added to the scene. The pointer is null for the hall and for a
    // station that was not made, so neither asks for an ad.
    if (station && getsInterstitial(id)) station->showPopAD();
    if (navForm_) navForm_->showBanner();
}

Form* GameScene::createStationForm(int windowId) {
    if (windowId == WINDOW_ID_SPRAY) return SprayForm::create();
    if (windowId == WINDOW_ID_INSIDE_CLEAN) return InsideCleanForm::create();
    if (windowId == WINDOW_ID_OUTSIDE_MAINTAIN) return OutsideMaintainForm::create();
    if (windowId == WINDOW_ID_TYRE_SELECT) return TyreSelectForm::create();
    if (windowId == WINDOW_ID_LIGHT_SELECT) return LightSelectForm::create();
    if (windowId == WINDOW_ID_COLOR_SELECT) return ColorSelectForm::create();
    e2d::log("GameScene: window %d has no station screen; the content stays empty", windowId);
    return nullptr;
}

void GameScene::putGuideAtItsZ() {
    if (!guideForm_) return;
    // Read anew at each accepted switch, so a change of the saved flag moves the overlay at the
    // next showWinForm. Without a saved value the normal layer is used.
    const bool firstGuide = SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    guideForm_->setZOrder(firstGuide ? kGuideZDuringFirstGuide : kGuideZ);
}
