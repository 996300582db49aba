/*
 * Shows the loading screen while two timers run: a repeating tick that lights the dots, and one
 * delayed call that replaces the scene with the game list. The UI is built on the first onEnter,
 * not in create. createUI gathers the dot pointers that tick later walks, and onExit drops them.
 */
#include "minigames/MiniLoadingLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Engine.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"

namespace {
constexpr const char* kTickKey = "MiniLoadingLayer.tick";
}

e2d::Scene* MiniLoadingLayer::createScene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (MiniLoadingLayer* layer = create()) scene->addChild(layer);
    return scene;
}

MiniLoadingLayer* MiniLoadingLayer::create() {
    auto* layer = new MiniLoadingLayer();
    // autorelease comes only after init succeeds; a failed layer is deleted here because nothing
    // else holds it.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void MiniLoadingLayer::onEnter() {
    e2d::Layer::onEnter();
    if (!built_) createUI();
}

void MiniLoadingLayer::onExit() {
    // The dots belong to the layout, so only the pointers are dropped; with the list empty, tick
    // just counts.
    loadingDots.clear();
    e2d::Layer::onExit();
}

void MiniLoadingLayer::createUI() {
    // Set before the early return below, so a layout that fails to load is not tried again and the
    // timers are not started twice.
    built_ = true;
    const char* file = MiniFile::kLoading;
    const e2d::Size win = MiniLayout::winSize();
    // The list comes whatever the layout holds, so a broken file never strands the child here.
    runAction(e2d::Sequence::create(
        {e2d::Delay::create(kShowSeconds), e2d::Call::create([this] { onFinishLoadingCallbakc(); })}));
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kTickKey);

    e2d::ui::Widget* root = MiniLayout::load(file);
    if (!root) return;
    root->setTouchEnabled(true);  // touches stop at the screen
    addChild(root);
    const bool chinese = MiniLayout::isChinese();

    if (e2d::Node* hand = MiniLayout::find(root, "Image_Loading_Hand", file)) {
        MiniLayout::sizeFromPicture(hand);
        if (chinese) MiniLayout::setPicture(hand, MiniPicture::kLoadingTitleCn);
    }
    if (e2d::Node* dot = MiniLayout::find(root, "Image_Loading_Dot1", file)) {
        MiniLayout::sizeFromPicture(dot);
        if (chinese) MiniLayout::setPicture(dot, MiniPicture::kLoadingSpotCn);
    }
    if (e2d::Node* bg = MiniLayout::find(root, "Image_Bg", file)) {
        const e2d::Size size = bg->contentSize();
        // Each axis scales on its own to fill the window: a 568 x 640 picture in a 1136 x 640
        // window gets 2 and 1. The size test above prevents a division by zero.
        if (size.width > 0 && size.height > 0) bg->setScale(win.width / size.width, win.height / size.height);
    }
    if (e2d::Node* loading = MiniLayout::find(root, "Image_Loading", file)) {
        MiniGTools* tools = MiniGTools::getInstance();
        if (tools->callIsNativeAdLoaded()) {
            // Half the picture's own height below the middle: 200 high in a 640 window gives y 220
            // instead of 320.
            loading->setPosition(win.width * 0.5f, win.height * 0.5f - loading->contentSize().height * 0.5f);
            tools->callShowLoadingNativeAd();
        } else {
            loading->setPosition(win.width * 0.5f, win.height * 0.5f);
        }
    }
    // Kept in name order because tick lights them by index; when one is absent, the later ones
    // move up a place.
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Image_Loading_Dot%d", i);
        e2d::Node* dot = MiniLayout::find(root, name, file);
        if (!dot) continue;
        dot->setVisible(false);
        loadingDots.push_back(dot);
    }
}

void MiniLoadingLayer::tick(float /*dt*/) {
    const int b = tickCount % 4;
    // b is the number of dots to show: tickCount 6 gives b = 2, hence the first two.
    const bool shown[3] = {b > 0, b > 1, b == 3};
    for (std::size_t i = 0; i < loadingDots.size() && i < 3; ++i) loadingDots[i]->setVisible(shown[i]);
    ++tickCount;
}

void MiniLoadingLayer::onFinishLoadingCallbakc() {
    unschedule(kTickKey);
    MiniGTools::getInstance()->callHideNativeAd();
    e2d::Engine::instance().replaceScene(MiniGame::createScene());
}
