#include "app/GameApp.h"

#include "core/DesignResolution.h"
#include "core/GTools.h"
#include "core/SaveManage.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "menus/LoadingForm.h"

GameApp::~GameApp() = default;

void GameApp::initContextAttrs() {
    e2d::ContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = 0;
    e2d::App::setContextAttrs(attrs);
}

bool GameApp::onLaunch() {
    e2d::Engine& engine = e2d::Engine::instance();
    e2d::View* view = engine.view();
    if (!view) {
        view = e2d::View::create("Tandrel");
        engine.setView(view);
    }
    engine.setStatsShown(false);
    engine.setFrameInterval(1.0f / 60);

    // The screen in pixels (no design resolution yet) and the view's frame in device pixels.
    const e2d::Size win = engine.winSize();
    const e2d::Size frame = view->frameSize();

    // Keep the screen's aspect and never go below 960 x 640 either way; single precision on
    // purpose, the ratio first, then the product.
    float designW = 960;
    float designH = 640;
    if (win.width > 0 && win.height > 0) {
        const float ratio = win.width / win.height;
        if (ratio > 1.5f) {
            designW = ratio * 640;
            designH = 640;
        } else {
            const float inverse = win.height / win.width;
            designW = 960;
            designH = inverse * 960;
        }
    }

    GAME_DEFAULT_W = designW;
    GAME_DESTINY_X = frame.width / designW;
    GAME_SCALE_X = designW / 960;
    GAME_SCALE_Y = designH / 640;
    GAME_DEFAULT_H = designH;
    GAME_DESTINY_Y = frame.height / designH;

    view->setDesignResolution(designW, designH, e2d::FitPolicy::ShowAll);

    initGameConfig();

    engine.runFirst(LoadingForm::scene());
    return true;
}

void GameApp::initGameConfig() {
    GTools* tools = GTools::getInstance();
    e2d::srand(static_cast<unsigned>(tools->currentMachineTime()));

    // Look in "res_cn" first on a Chinese device, then "res", then the default root.
    e2d::Files& files = e2d::Files::instance();
    files.addSearchPath("res", true);
    if (tools->isChineseLanguage()) files.addSearchPath("res_cn", true);

    SaveManage* save = SaveManage::getInstance();
    e2d::Store& store = e2d::Store::instance();
    // One flush at the end for the first-run values and start-up alike: a kill part way through the
    // first launch must not leave the install flag without the coins and guides after it.
    SaveManage::Batch batch;
    if (!save->getBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, false)) {
        save->setBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, false);
        save->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG, true);
        save->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, static_cast<int>(tools->currentMachineTime()));
        save->setIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, tools->currentDate()[1]);
        store.setBool("Enum_SaveID_IsShowAd", true);
        save->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false);
        save->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, true);
        save->setIntSave(SAVE_ID_INT_COIN, 1000);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID1, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID2, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID4, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID5, true);
        save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID6, true);
    }
}

void GameApp::onEnterBackground() {
    e2d::Engine::instance().stopLoop();
}

void GameApp::onEnterForeground() {
    e2d::Engine::instance().startLoop();
}
