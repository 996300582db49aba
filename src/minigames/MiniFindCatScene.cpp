/*
 * Plays find the cat as a chain of steps: countdown, a wave shown, a run of swaps, one pick, then
 * the next wave or the game-over panel. The waits between them are actions of the layer, so a
 * pause holds the chain. A box's target is the slot it stands on or is moving to, and boxes are
 * looked up by it; catSlot is only the slot where the cat starts. gameState lets taps through only
 * between the last swap and the pick. waveNumber moves on as soon as a wave is built, so during
 * play it is one ahead.
 */
#include "minigames/MiniFindCatScene.h"

#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/AtlasText.h"
#include "minigames/Box.h"
#include "minigames/CatLevelData.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"

namespace {

constexpr const char* kBoxArmature = "FindCatAni";
constexpr float kWaveShowSeconds = 2.0f;
constexpr float kAfterPickSeconds = 2.0f;
constexpr float kRevealDelay = 0.5f;

// Has the form nextSwap expects of draw; a bound of 0 or less gives 0 instead of a modulo by zero.
int randBelow(int n) {
    return n > 0 ? e2d::rand() % n : 0;
}

// A window-sized holder that is drawn smaller about the window's centre, so scaled boxes stay
// centred; its children are placed in window coordinates all the same.
e2d::Node* centredHolder(e2d::Size win) {
    // The layer is fully transparent; with the cascades switched off below, its zero opacity and
    // black colour do not reach the boxes.
    e2d::Node* holder = e2d::ColorLayer::create(e2d::Color4B(0, 0, 0, 0), win.width, win.height);
    holder->setAnchorIgnored(false);
    holder->setAnchor(e2d::Vec2(0.5f, 0.5f));
    holder->setPosition(win.width * 0.5f, win.height * 0.5f);
    holder->setOpacityCascades(false);
    holder->setColorCascades(false);
    return holder;
}

}  // namespace

MiniFindCatScene::MiniFindCatScene() : MiniBaseLayer(MINI_GAME_FIND_CAT) {
    // Done in the constructor because init already creates boxes, which need the armature.
    preLoadResource();
}

MiniFindCatScene::~MiniFindCatScene() {
    MiniGTools::getInstance()->stopAllSound();
}

MiniFindCatScene* MiniFindCatScene::create() {
    auto* layer = new MiniFindCatScene();
    // init fails when the layout cannot be loaded. The layer is then deleted directly, as nobody
    // else holds it yet.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MiniFindCatScene::preLoadResource() {
    // Both unloaded when the mini games are left.
    e2d::FrameCache::instance().addFramesFromFile(MiniFile::kFindCatFrames);
    e2d::ArmatureDataCache::instance().addFile(MiniFile::kFindCatArmature);
}

bool MiniFindCatScene::init() {
    return MiniBaseLayer::init() && createUI();
}

bool MiniFindCatScene::createUI() {
    const char* file = MiniFile::kFindCat;
    const e2d::Size win = MiniLayout::winSize();
    e2d::ui::Widget* root = MiniLayout::load(file);
    if (!root) return false;
    addChild(root, 0);
    gameLayout = root;

    if (e2d::Node* icon = MiniLayout::find(root, "Image_RoundIcon", file)) {
        if (MiniLayout::isChinese()) MiniLayout::setPicture(icon, MiniPicture::kRoundIconCn);
        MiniLayout::sizeFromPicture(icon);
    }
    // The root stands in when the layout has no Panel_Game. buildTopBar searches gameLayout, so
    // this has to come first.
    if (auto* game = MiniLayout::find<e2d::ui::Widget>(root, "Panel_Game", file)) gameLayout = game;
    buildTopBar(file);

    if (e2d::Node* bg = MiniLayout::find(gameLayout, "Image_Bg", file)) {
        const e2d::Size s = bg->contentSize();
        // Each axis is scaled on its own, so the picture fills the window even if its proportions
        // change.
        if (s.width > 0 && s.height > 0) bg->setScale(win.width / s.width, win.height / s.height);
    }
    labelRound = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Round", file);
    labelCoin = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Coin", file);
    if (auto* target = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Target", file))
        target->setString(std::to_string(targetTickets()));

    boxLayer = centredHolder(win);
    gameLayout->addChild(boxLayer, 5);

    setTouchEnabled(true);
    startGame();
    return true;
}

void MiniFindCatScene::startGame() {
    countdownStep = 0;
    waveNumber = 1;
    score = 0;
    // Any state but kAwaitingPick makes onTouchBegan refuse the tap, so the countdown cannot be
    // tapped through.
    gameState = kShowing;
    refresh();

    // Two closed boxes stand there during the countdown, so the child sees what is coming.
    const e2d::Size win = MiniLayout::winSize();
    e2d::Node* demo = centredHolder(win);
    demo->setScale(0.8f);
    const auto slots = FindCatBoard::slotsFor(2, win);
    for (int j = 0; j < 2; ++j) {
        if (Box* box = Box::create(kBoxArmature, BOXSTATE_EMPTY)) {
            box->setPosition(slots[j]);
            demo->addChild(box);
        }
    }
    // The holder is found again by its tag: countdownFinished removes it, and both boxes with it,
    // before the first real wave.
    addChild(demo, 9, kDemoTag);
    runCountdown(EFFECT_MUSIC_CAT_BG);
}

void MiniFindCatScene::countdownFinished() {
    removeChildByTag(kDemoTag);
    createBoxWave();
}

void MiniFindCatScene::createBoxWave() {
    // Taken out of the box layer before the list is cleared, since the list is the only record of
    // which boxes belong to the old wave.
    for (const e2d::Ref<e2d::Node>& box : pauseList) box->removeFromParent();
    pauseList.clear();

    const CatLevelData& row = catLevelForWave(waveNumber);
    boxCount = row.boxCount;
    swapDuration = row.swapDuration;
    swapCount = row.swapCount;

    _points = FindCatBoard::slotsFor(boxCount, MiniLayout::winSize());
    boxLayer->runAction(e2d::ScaleTo::create(0.2f, FindCatBoard::layerScaleFor(boxCount)));

    catSlot = randBelow(boxCount);
    for (int j = 0; j < boxCount; ++j) {
        Box* box = Box::create(kBoxArmature, j == catSlot ? BOXSTATE_CAT : BOXSTATE_EMPTY);
        if (!box) continue;  // logged by the armature; the swaps stop at a missing box
        box->setPosition(_points[j]);
        // From here on the target, not the position, says which slot the box belongs to.
        box->setTarget(j);
        boxLayer->addChild(box, 5);
        box->setZOrder(FindCatBoard::_zOrers[j]);
        addToPauseList(box);
    }
    gameState = kShowing;
    catFound = false;
    swapsDone = 0;
    for (const e2d::Ref<e2d::Node>& node : pauseList) {
        // The cast relies on the list holding nothing but boxes; adding another kind of node to it
        // would break this and the other loops that cast.
        auto* box = static_cast<Box*>(node.get());
        box->playIndex(box->getState() == BOXSTATE_CAT ? BOX_ANIMATION_SHOW_CAT : BOX_ANIMATION_SHOW_EMPTY);
    }
    runAction(e2d::Sequence::create(
        {e2d::Delay::create(kWaveShowSeconds), e2d::Call::create([this] { randomSwapeBox(); })}));
    // The row above was read with the old number. Code that needs the wave in play, such as the
    // reward in pick, must subtract 1.
    ++waveNumber;
}

Box* MiniFindCatScene::boxOnSlot(int slot) const {
    for (const e2d::Ref<e2d::Node>& node : pauseList) {
        auto* box = static_cast<Box*>(node.get());
        if (box->getTarget() == slot) return box;
    }
    return nullptr;
}

void MiniFindCatScene::randomSwapeBox() {
    // catSlot matters only while swapsDone is 0, so it need not follow the cat through later
    // swaps.
    const FindCatBoard::Swap swap = FindCatBoard::nextSwap(swapsDone, catSlot, boxCount, randBelow);
    Box* boxes[2] = {boxOnSlot(swap.a), boxOnSlot(swap.b)};
    // The wait and the move have the same length, so a box may still have its move running when
    // the next swap begins.
    for (Box* box : boxes) {
        if (!box || box->runningActionCount() == 0) continue;
        // A move still under way ends on its slot at once.
        box->stopAllActions();
        box->setPosition(_points[box->getTarget()]);
        box->setZOrder(FindCatBoard::_zOrers[box->getTarget()]);
    }
    if (!boxes[0] || !boxes[1]) return;

    ++swapsDone;
    // Exchanged before the moves are created, because these read the new targets. For a swap of 0
    // and 2 the box from slot 0 heads for _points[2] and takes its drawing order of 1.
    boxes[0]->setTarget(swap.b);
    boxes[1]->setTarget(swap.a);
    for (Box* box : boxes) {
        box->runAction(e2d::MoveTo::create(swapDuration, _points[box->getTarget()]));
        box->setZOrder(FindCatBoard::_zOrers[box->getTarget()]);
    }
    runAction(e2d::Sequence::create(
        {e2d::Delay::create(swapDuration), e2d::Call::create([this] { swapFinished(); })}));
}

// With a swapCount of 3 this starts another swap after the first and second and opens the pick
// after the third. The check comes after a swap, so a wave makes at least one.
void MiniFindCatScene::swapFinished() {
    if (swapsDone < swapCount) {
        randomSwapeBox();
        return;
    }
    gameState = kAwaitingPick;
    // A short pulse on every box shows that it is time to choose.
    for (const e2d::Ref<e2d::Node>& box : pauseList)
        box->runAction(
            e2d::Sequence::create({e2d::ScaleTo::create(0.2f, 1.1f), e2d::ScaleTo::create(0.2f, 1.0f)}));
}

bool MiniFindCatScene::onTouchBegan(const e2d::Touch& touch) {
    if (gameState != kAwaitingPick) return false;
    // The boxes stand in the box layer's own coordinates, and the layer is drawn smaller: the tap
    // is taken into them, so a tap on a drawn box picks that box.
    const e2d::Vec2 p = boxLayer->toLocal(touch.location);
    // The first slot that contains the tap wins if areas overlap; slots beyond boxCount have no
    // box in this wave.
    for (int slot : FindCatBoard::_checkSeq) {
        if (slot >= boxCount) continue;
        Box* box = boxOnSlot(slot);
        if (!box) continue;
        const e2d::Size s = box->contentSize();
        // Centred on the box's position: a 200 by 180 box at (270, 400) covers x 170 to 370 and y
        // 310 to 490.
        const e2d::Rect area(box->positionX() - s.width * 0.5f, box->positionY() - s.height * 0.5f, s.width,
                             s.height);
        if (area.contains(p)) {
            pick(box);
            return true;
        }
    }
    return true;
}

void MiniFindCatScene::pick(Box* box) {
    // Closes the pick at once, so a second tap during the reveal is refused.
    gameState = kShowing;
    // Marks the box so that the loop in the losing branch leaves it out and does not restart its
    // animation.
    box->setSelected(true);
    MiniGTools* tools = MiniGTools::getInstance();
    if (box->getState() == BOXSTATE_CAT) {
        box->playIndex(BOX_ANIMATION_OPEN_CAT);
        catFound = true;
        tools->playEffect(EFFECT_MUSIC_CAT_MIAO, false);
        const int tickets = catLevelForWave(waveNumber - 1).reward;
        // Tickets are children of the scene's layer, not of the scaled box layer, so the start
        // point is converted to world coordinates.
        const e2d::Vec2 from = boxLayer->toWorld(box->position());
        for (int i = 0; i < tickets; ++i) flyTicket(from);
    } else {
        box->playIndex(BOX_ANIMATION_OPEN_PICKED);
        tools->playEffect(EFFECT_MUSIC_JUNK, false);
        // The other boxes open a moment later, so the child sees where the cat was.
        for (const e2d::Ref<e2d::Node>& node : pauseList) {
            auto* other = static_cast<Box*>(node.get());
            if (!other->getSelected()) other->playOpenAnimation(kRevealDelay);
        }
    }
    // The wait of 2 s outlasts a ticket's flight of 0.5 + 0.3 + 0.3 + 0.5 = 1.6 s, so the tickets
    // are normally counted before the next wave is built.
    runAction(e2d::Sequence::create({e2d::Delay::create(kAfterPickSeconds), e2d::Call::create([this] {
                                         if (catFound)
                                             createBoxWave();
                                         else
                                             showGameOverPanel();
                                     })}));
}

void MiniFindCatScene::flyTicket(e2d::Vec2 from) {
    e2d::Sprite* ticket = e2d::Sprite::create(MiniPicture::kTicket);
    ticket->setPosition(from);
    ticket->setVisible(false);
    addChild(ticket, 10);
    // The hop goes -50 to 49 sideways and 71 to 130 down, with an arc 70 to 129 high, which
    // spreads several tickets from one box.
    const e2d::Vec2 jump(static_cast<float>(randBelow(100) - 50), static_cast<float>(randBelow(60) - 130));
    const float height = static_cast<float>(randBelow(60) + 70);
    const e2d::Vec2 to = labelCoin ? MiniGTools::toWorldPoint(labelCoin) : from;
    ticket->runAction(e2d::Sequence::create(
        {e2d::Delay::create(0.5f), e2d::Show::create(),
         e2d::Call::create([] { MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN2, false); }),
         e2d::JumpBy::create(0.3f, jump, height, 1), e2d::Delay::create(0.3f),
         e2d::Spawn::create({e2d::MoveTo::create(0.5f, to), e2d::ScaleTo::create(0.5f, 0.2f)}),
         e2d::Call::create([this] { onAddCoinCallback(); }), e2d::RemoveSelf::create()}));
}

// The score grows when a ticket lands, not when the cat is found. Once the game is over a late
// ticket no longer counts, so the score on the panel stays true.
void MiniFindCatScene::onAddCoinCallback() {
    if (gameState == kGameStateOver) return;
    ++score;
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN1, false);
}

void MiniFindCatScene::refresh() {
    if (labelRound) labelRound->setString(std::to_string(waveNumber));
    if (labelCoin) labelCoin->setString(std::to_string(score));
}

void MiniFindCatScene::restartGame() {
    // Comes first so that the volumes are back and the ad is hidden before the fresh layer, whose
    // init already starts the countdown, is built.
    MiniBaseLayer::restartGame();
    MiniFindCatScene* fresh = MiniFindCatScene::create();
    if (!fresh) return;
    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(fresh);
    e2d::Engine::instance().replaceScene(scene);
}
