/*
 * Puts up the loading layout and moves on by time alone, watching no load progress. scene() calls
 * createInst(), which builds the form and queues goHome(). buildLoadingLayout() is static and
 * works on whichever form it is given, so GameSceneLoadingForm uses it too.
 */
#include "menus/LoadingForm.h"

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "menus/HomeForm.h"
#include "platform/KivSDK.h"

e2d::Scene* LoadingForm::scene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (LoadingForm* form = createInst()) scene->addChild(form);
    return scene;
}

LoadingForm* LoadingForm::createInst() {
    auto* form = new LoadingForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    // A missing layout does not fail the form: createUI() still queues the delay, so the title
    // follows an empty splash.
    form->createUI();
    form->autorelease();
    return form;
}

void LoadingForm::goHome() {
    KivSDK::getInstance()->hideNativeAd();
    e2d::Engine::instance().replaceScene(HomeForm::scene());
}

e2d::Node* LoadingForm::buildLoadingLayout(Form* form) {
    e2d::Node* root = e2d::LayoutReader::load(LayoutFile::kLoading);
    if (!root) {
        e2d::logError("LoadingForm: \"%s\" gave no layout; the loading screen stays empty",
                      LayoutFile::kLoading);
        return nullptr;
    }
    form->addChild(root, 1);
    GTools* tools = GTools::getInstance();
    for (const char* name : {"Img_Bg", "Img_Bg_Loading"})
        if (!getChildWidgetByName(root, name))
            e2d::logError("LoadingForm: \"%s\" has no %s", LayoutFile::kLoading, name);
    tools->layoutScale(getChildWidgetByName(root, "Img_Bg"));
    tools->coverWindow(getChildWidgetByName(root, "Img_Bg"));
    tools->autoLayoutNode(getChildWidgetByName(root, "Img_Bg_Loading"), 6);
    if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kLoading)) {
        // The timeline runs as an action of the root; without one the layout stays and just stands
        // still.
        root->runAction(timeline);
        timeline->play("animation0", true);
    }
    return root;
}

LoadingForm::LoadingForm() : Form(WINDOW_ID_LOADING) {}

void LoadingForm::createUI() {
    root_ = buildLoadingLayout(this);
    // goHome() is static, so the lambda needs nothing of a form that the scene change may destroy.
    delayExecute(this, kWaitSeconds, [] { goHome(); });
}
