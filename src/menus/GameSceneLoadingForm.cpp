/*
 * Holds a timed screen and the step that follows it, joined by one stored function. create() runs
 * init(), init() builds the layout and queues the delay, and finishLoadAction() takes the form
 * down before calling the handler. That handler sits in a function-local static shared by all
 * instances, so it must be set before a screen's delay runs out.
 */
#include "menus/GameSceneLoadingForm.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "menus/LoadingForm.h"
#include "platform/KivSDK.h"

namespace {

GameSceneLoadingForm::FinishLoading& finishHandler() {
    static GameSceneLoadingForm::FinishLoading fn;
    return fn;
}

}  // namespace

GameSceneLoadingForm::GameSceneLoadingForm() : Form(WINDOW_ID_GAME_SCENE_LOADING) {}

GameSceneLoadingForm* GameSceneLoadingForm::create() {
    auto* form = new GameSceneLoadingForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool GameSceneLoadingForm::init() {
    if (!Form::init()) return false;
    createUI();
    return true;
}

void GameSceneLoadingForm::createUI() {
    root_ = LoadingForm::buildLoadingLayout(this);
    if (e2d::Node* picture = getChildWidgetByName(root_, "Img_Bg_Loading")) {
        picture->setOpacityCascades(false);
        const e2d::Size win = e2d::Engine::instance().winSize();
        // Moves the picture from where buildLoadingLayout() put it: in a 1000 by 600 window it
        // lands at (500, 180).
        picture->setPosition(win.width * 0.5f, win.height * 0.3f);
    }
    delayExecute(this, kWaitSeconds, [this] { finishLoadAction(); });
}

void GameSceneLoadingForm::finishLoadAction() {
    KivSDK::getInstance()->hideNativeAd();
    removeFromParent(true);
    // The screen may be gone now; only the running scene is used from here on.
    e2d::Scene* running = e2d::Engine::instance().runningScene();
    const FinishLoading& fn = finishHandler();
    if (fn) {
        fn(running);
    } else {
        e2d::log("GameSceneLoadingForm: no finishLoading step is set; the station is not built");
    }
}

void GameSceneLoadingForm::setFinishLoadingHandler(FinishLoading fn) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Queued once however often the handler changes; the reset also clears the flag, so a
        // later call registers again.
        e2d::Lifetime::atProcessEnd([] {
            finishHandler() = nullptr;
            registered = false;
        });
    }
    finishHandler() = std::move(fn);
}
