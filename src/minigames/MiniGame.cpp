/*
 * Turns a released touch on a game's picture into a change to that game's preview scene, and
 * handles the ways out of the list. init builds the widgets from the layout file, and their touch
 * handlers call back into the layer. The close button and the back key both end in leave, which
 * picks the result from the saved run flag and hands it to MiniGTools. That flag is cleared by
 * loadMiniGame and set by the preview, so the result depends on the order of those calls across
 * scenes.
 */
#include "minigames/MiniGame.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Store.h"
#include "engine/ui/ListView.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniGamePreview.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniLoadingLayer.h"
#include "minigames/MiniNames.h"

// The flag is cleared before the loading scene is made, so a value saved in an earlier visit
// cannot count for this one. With fromHost false, as the preview's back key passes it, a flag
// already set stays set.
e2d::Scene* MiniGame::loadMiniGame(bool fromHost) {
    if (fromHost) {
        e2d::Store& store = e2d::Store::instance();
        store.setBool(kHasRunKey, false);
        store.flush();
    }
    return MiniLoadingLayer::createScene();
}

// A failed create still gives the caller a scene, only one without the list layer.
e2d::Scene* MiniGame::createScene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (MiniGame* layer = create()) scene->addChild(layer);
    return scene;
}

MiniGame* MiniGame::create() {
    auto* layer = new MiniGame();
    // autorelease is called only after init has succeeded; a failed layer is deleted directly, and
    // doing both would free it twice.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MiniGame::init() {
    if (!e2d::Layer::init()) return false;
    // createUI reports no failure, so a missing layout file still leaves a layer that answers the
    // back key.
    createUI();
    return true;
}

void MiniGame::onEnter() {
    e2d::Layer::onEnter();
    setKeyEnabled(true);
}

void MiniGame::onExit() {
    setKeyEnabled(false);
    e2d::Layer::onExit();
}

void MiniGame::createUI() {
    const char* file = MiniFile::kList;
    e2d::ui::Widget* root = MiniLayout::load(file);
    if (!root) return;
    addChild(root);
    const e2d::Size win = MiniLayout::winSize();

    if (e2d::Node* title = MiniLayout::find(root, "Img_Title", file)) {
        MiniLayout::sizeFromPicture(title);
        if (MiniLayout::isChinese()) MiniLayout::setPicture(title, MiniPicture::kListTitleCn);
    }
    if (e2d::Node* bg = MiniLayout::find(root, "Image_Bg", file)) {
        const e2d::Size size = bg->contentSize();
        // Each axis is stretched by itself, so proportions are not kept: a 960 by 640 picture in a
        // 1920 by 1080 window gets 2 and 1.6875. The size test prevents a division by zero.
        if (size.width > 0 && size.height > 0) bg->setScale(win.width / size.width, win.height / size.height);
    }
    // Stays 0 without a Panel_Top, and the list then takes the full window height.
    float topHeight = 0;
    if (e2d::Node* top = MiniLayout::find(root, "Panel_Top", file)) {
        topHeight = top->contentSize().height;
        top->setPositionY(win.height - topHeight);
    }
    if (auto* close = MiniLayout::find<e2d::ui::Widget>(root, "Button_Close", file)) {
        close->setPositionX(win.width - close->contentSize().width * 0.5f - 10);
        close->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onQuitMiniGameClick(w, t); });
    }
    if (e2d::Node* bar = MiniLayout::find(root, "Image_Bar", file)) {
        const e2d::Size size = bar->contentSize();
        bar->setPosition(0, win.height - size.height * 0.5f);
        if (size.width > 0) bar->setScaleX(win.width / size.width);
    }
    auto* list = MiniLayout::find<e2d::ui::ListView>(root, "ListView_Items", file);
    if (!list) return;
    list->setContentSize(e2d::Size(win.width, win.height - topHeight));
    auto* rowTemplate = MiniLayout::find<e2d::ui::Widget>(list, "Panel_Row", file);
    if (!rowTemplate) return;
    // Keeps the template alive after removeFromParent, since clone still needs it.
    e2d::Ref<e2d::ui::Widget> keep(rowTemplate);
    rowTemplate->removeFromParent();
    // As wide as the window, so the pictures stand at its fifths.
    rowTemplate->setContentSize(e2d::Size(win.width, rowTemplate->contentSize().height));
    e2d::ui::Widget* row = rowTemplate->clone();
    list->appendItem(row);

    const float xs[MINI_GAME_COUNT] = {win.width * 0.2f, win.width * 0.5f, win.width * 0.8f};
    for (int i = 0; i < MINI_GAME_COUNT; ++i) {
        char name[32];
        // The layout counts its items from 1 and the table from 0, so i = 0 looks up "Item_1".
        std::snprintf(name, sizeof name, "Item_%d", i + 1);
        auto* item = MiniLayout::find<e2d::ui::Widget>(row, name, file);
        if (!item) continue;
        // Both language tables name the same list pictures, so the default one is enough here.
        MiniLayout::setPicture(item, miniGameDatas[i].listImage);
        item->setPositionX(xs[i]);
        // The tag carries the game index to onListItemClick, which opens the preview by it.
        item->setTag(i);
        item->setTouchEnabled(true);
        item->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onListItemClick(w, t); });
    }
}

void MiniGame::onListItemClick(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    if (!sender) return;
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN:
            sender->setScale(1.1f);
            break;
        case e2d::ui::TouchEventType::MOVED:
        case e2d::ui::TouchEventType::CANCELED:
            sender->setScale(1.0f);
            break;
        case e2d::ui::TouchEventType::ENDED:
            MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
            sender->setScale(1.0f);
            e2d::Engine::instance().replaceScene(MiniGamePreview::createScene(sender->tag()));
            break;
    }
}

void MiniGame::onQuitMiniGameClick(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    if (type != e2d::ui::TouchEventType::ENDED) return;
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
    // Keys and button go off before leave, so neither can ask for a second exit while the scene is
    // closing.
    setKeyEnabled(false);
    MiniGTools::delayEnableWidget(sender);
    leave();
}

void MiniGame::onKeyReleased(e2d::KeyEvent& event) {
    if (event.code() != e2d::kKeyBack) return;
    event.stopPropagation();
    setKeyEnabled(false);
    leave();
}

void MiniGame::leave() {
    // Once: a second way out before the pop would pop the host's own scene.
    if (left_) return;
    left_ = true;
    // A flag that was never saved reads as false and gives the not-played result.
    const bool played = e2d::Store::instance().getBool(kHasRunKey, false);
    MiniGTools::getInstance()->returnGameMainScene(played ? MINI_GAME_RESULT_PLAYED
                                                          : MINI_GAME_RESULT_NOT_PLAYED);
}
