/*
 * Shows the pictures of one game and either starts it or goes back. The index is set after create,
 * so the widgets, whose pictures depend on it, are built in the first onEnter and not in init.
 * Start and the back key share left_: whichever acts first replaces the scene, and the other then
 * does nothing.
 */
#include "minigames/MiniGamePreview.h"

#include "engine/input/Touch.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Store.h"
#include "minigames/MiniBaseLayer.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"

e2d::Scene* MiniGamePreview::createScene(int index) {
    e2d::Scene* scene = e2d::Scene::create();
    if (MiniGamePreview* layer = create()) {
        // Must come before the layer enters the stage; a later change would not rebuild the
        // pictures, though Start would use the new index.
        layer->setGameIndex(index);
        scene->addChild(layer);
    }
    return scene;
}

MiniGamePreview* MiniGamePreview::create() {
    auto* layer = new MiniGamePreview();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void MiniGamePreview::onEnter() {
    e2d::Layer::onEnter();
    if (!built_) createUI();
    setKeyEnabled(true);
}

void MiniGamePreview::onExit() {
    setKeyEnabled(false);
    e2d::Layer::onExit();
}

void MiniGamePreview::createUI() {
    // Set before the layout is loaded, so neither a second onEnter nor a failed load leads to
    // another build.
    built_ = true;
    const char* file = MiniFile::kSelect;
    e2d::ui::Widget* root = MiniLayout::load(file);
    if (!root) return;
    addChild(root);
    const e2d::Size win = MiniLayout::winSize();
    const bool chinese = MiniLayout::isChinese();

    e2d::Node* preview = MiniLayout::find(root, "Image_Preview", file);
    if (preview) {
        MiniLayout::sizeFromPicture(preview);
        if (chinese) MiniLayout::setPicture(preview, MiniPicture::kPreviewCn);
    }
    e2d::Node* game = MiniLayout::find(root, "Image_Game", file);
    MiniLayout::sizeFromPicture(game);
    if (e2d::Node* bg = MiniLayout::find(root, "Image_Bg", file)) {
        const e2d::Size size = bg->contentSize();
        if (size.width > 0 && size.height > 0) bg->setScale(win.width / size.width, win.height / size.height);
    }
    if (e2d::Node* top = MiniLayout::find(root, "Panel_Top", file))
        top->setPositionY(win.height - top->contentSize().height);
    if (auto* start = MiniLayout::find<e2d::ui::Widget>(root, "Button_Start", file)) {
        start->setPositionX(win.width - start->contentSize().width * 0.5f - 10);
        start->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onStartGameClick(w, t); });
    }
    if (e2d::Node* bar = MiniLayout::find(root, "Image_Bar", file)) {
        const e2d::Size size = bar->contentSize();
        bar->setPosition(0, win.height - size.height * 0.5f);
        if (size.width > 0) bar->setScaleX(win.width / size.width);
    }
    if (preview) preview->setPosition(win.width * 0.5f, win.height * 0.5f);

    const MiniGameData* data = miniGameData(gameIndex, chinese);
    // An index outside the table leaves the layout's own pictures; Start is already wired by then
    // and relies on the factory to refuse that index.
    if (!data) return;
    if (game) MiniLayout::setPicture(game, data->previewImage);
    if (e2d::Node* name = MiniLayout::find(root, "Image_Name_Title", file))
        MiniLayout::setPicture(name, data->nameImage);
}

void MiniGamePreview::onStartGameClick(e2d::ui::Widget* /*sender*/, e2d::ui::TouchEventType type) {
    if (type != e2d::ui::TouchEventType::ENDED || left_) return;
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
    // The layer is made before any state changes. When the factory returns null, left_ and the run
    // flag are untouched and the preview can still be used.
    MiniBaseLayer* layer = MiniGameFactory::createGameLayer(gameIndex);
    if (!layer) return;
    left_ = true;
    MiniGTools::getInstance()->preloadAllEffect();
    // MiniGame::leave reads this flag to choose between the played and not-played results.
    e2d::Store::instance().setBool(MiniGame::kHasRunKey, true);
    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(layer);
    e2d::Engine::instance().replaceScene(scene);
}

void MiniGamePreview::onKeyReleased(e2d::KeyEvent& event) {
    if (event.code() != e2d::kKeyBack) return;
    event.stopPropagation();
    // The event is already stopped here, so after Start the back key is used up without effect.
    if (left_) return;
    left_ = true;
    setKeyEnabled(false);
    // Passing false keeps the run flag as it is on the way back to the list.
    e2d::Engine::instance().replaceScene(MiniGame::loadMiniGame(false));
}
