/*
 * Runs a timed game in which mice cross four lanes and a tap strikes the lane at its height. init
 * builds the field and starts the countdown; countdownFinished then sets two timers, one for the
 * clock and one for the waves. A mouse ends either in hitCheck, which sends tickets flying to the
 * score, or in onMouseFinishAction, which sends a clock flying to the time label. Points and
 * penalties count only when those pieces land. The pause list holds the mice, and hitCheck finds
 * its targets there.
 */
#include "minigames/MiniHitMouseScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureNode.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleBatch.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/AtlasText.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"
#include "minigames/Mouse.h"

namespace {

constexpr const char* kArmature = "HitMouseAni";
constexpr const char* kTickKey = "MiniHitMouseScene.tick";
constexpr const char* kWaveKey = "MiniHitMouseScene.wave";
constexpr int kStrikeMovement = 0;
constexpr int kStandMovement = 1;
constexpr float kStartX = -100;
constexpr int kFlyZ = 10;

void setNumber(e2d::ui::AtlasText* label, int value) {
    if (!label) return;
    // Room for any 32-bit value: at most 11 characters with the sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

// The first jump of a flying piece, then its flight to a label, then what it lands.
e2d::Action* flight(float dx, float dy, float height, e2d::Vec2 to, std::function<void()> land) {
    // The hop and the pause take 0.3 s each, then moving and shrinking run together for 0.5 s, so
    // land is called after about 1.1 s. RemoveSelf follows it, so the piece still exists during
    // the callback.
    return e2d::Sequence::create(
        {e2d::JumpBy::create(0.3f, e2d::Vec2(dx, dy), height, 1), e2d::Delay::create(0.3f),
         e2d::Spawn::create({e2d::MoveTo::create(0.5f, to), e2d::ScaleTo::create(0.5f, 0.2f)}),
         e2d::Call::create(std::move(land)), e2d::RemoveSelf::create()});
}

}  // namespace

MiniHitMouseScene::MiniHitMouseScene() : MiniBaseLayer(MINI_GAME_HIT_MOUSE) {
    // Loaded before init runs, because createUI builds the hammer from this armature data.
    preLoadResource();
}

MiniHitMouseScene::~MiniHitMouseScene() {
    waveLanes.clear();
    MiniGTools::getInstance()->stopAllSound();
}

MiniHitMouseScene* MiniHitMouseScene::create() {
    auto* layer = new MiniHitMouseScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

e2d::Scene* MiniHitMouseScene::createScene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (MiniHitMouseScene* layer = create()) scene->addChild(layer);
    return scene;
}

void MiniHitMouseScene::preLoadResource() {
    e2d::FrameCache::instance().addFramesFromFile(MiniFile::kHitMouseFrames);
    e2d::ArmatureDataCache::instance().addFile(MiniFile::kHitMouseArmature);
}

bool MiniHitMouseScene::init() {
    if (!MiniBaseLayer::init()) return false;
    createUI();
    return true;
}

void MiniHitMouseScene::createUI() {
    const char* file = MiniFile::kHitMouse;
    const e2d::Size win = MiniLayout::winSize();
    gameLayout = MiniLayout::load(file);
    if (gameLayout) {
        addChild(gameLayout, 0);
        buildTopBar(file);
    }

    if (e2d::Node* bg = MiniLayout::find(gameLayout, "Image_Bg", file)) {
        const e2d::Size size = bg->contentSize();
        if (size.height > 0) bg->setScaleY(win.height / size.height);
        // Only the height is stretched above, so the picture's own width becomes the field width,
        // on which the house, the hammer and the mice's run all depend.
        fieldWidth = size.width;
    }
    if (e2d::Node* house = MiniLayout::find(gameLayout, "Image_House", file)) {
        const e2d::Size size = house->contentSize();
        if (size.height > 0) house->setScaleY(win.height / size.height);
        // The house fills what the field leaves: a window 1136 wide with a field of 800 gives it
        // 336.
        if (size.width > 0) house->setScaleX((win.width - fieldWidth) / size.width);
    }
    for (const char* name : {"Image_Line", "Image_Line_Shadown"}) {
        e2d::Node* line = MiniLayout::find(gameLayout, name, file);
        if (line && line->contentSize().height > 0) line->setScaleY(win.height / line->contentSize().height);
    }
    e2d::Node* board = MiniLayout::find(gameLayout, "Image_Board", file);
    if (board) board->setPositionY(win.height * 0.5f);

    hammer = e2d::ArmatureNode::create(kArmature);
    if (hammer) {
        hammer->setPosition(fieldWidth + 10, win.height * 0.5f);
        addChild(hammer, 8);
        hammer->playIndex(kStandMovement);
        // A window 640 high gives scale 1, one 720 high gives 1.125.
        hammer->setScale(win.height / 640);
    } else {
        e2d::logError("MiniHitMouseScene: no armature \"%s\"; the hammer is not shown", kArmature);
    }

    // Lanes are quarters of the board, numbered from the bottom. A board 400 high in a window 640
    // high gives lanes of 100, edges at 120, 220, 320, 420 and 520, and centres at 170, 270, 370
    // and 470. Without a board the height is 0 and onTouchBegan ignores the taps.
    laneHeight = board ? board->contentSize().height * 0.25f : 0;
    laneEdges[0] = win.height * 0.5f - 2 * laneHeight;
    for (int k = 1; k < 5; ++k) laneEdges[k] = laneEdges[0] + k * laneHeight;
    for (int k = 0; k < 4; ++k) {
        laneCentres[k] = laneEdges[k] + laneHeight * 0.5f;
        hitZones[k] = e2d::Rect(kHitZoneX, laneEdges[k], kHitZoneWidth, laneHeight);
    }

    labelTime = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Time", file);
    labelCoin = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Coin", file);
    setNumber(MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Target", file), targetTickets());

    e2d::ParticleBatch** batches[] = {&burstBatch, &starBatch};
    const char* effects[] = {MiniFile::kHitBurst, MiniFile::kHitStar};
    for (int i = 0; i < 2; ++i) {
        // This emitter only supplies the batch's texture; hitCheck creates the ones that are
        // shown.
        e2d::ParticleEmitter* emitter = e2d::ParticleEmitter::create(effects[i]);
        *batches[i] = e2d::ParticleBatch::createWithTexture(emitter ? emitter->texture() : nullptr, 500);
        addChild(*batches[i], 9);
    }

    setTouchEnabled(true);
    // Comes last, because its refresh writes to the labels found above.
    startGame();
}

void MiniHitMouseScene::startGame() {
    score = 0;
    waveCount = 0;
    countdownStep = 0;
    // No lane struck yet; hitCheck stops at a negative lane.
    struckLane = -1;
    timeLeft = kStartSeconds;
    refresh();
    gameState = 0;
    runCountdown(EFFECT_MUSIC_MOUSE_BG);
}

void MiniHitMouseScene::countdownFinished() {
    // Clearing both keys first leaves a single pair of timers even after a repeated call.
    unschedule(kTickKey);
    unschedule(kWaveKey);
    schedule([this](float dt) { tick(dt); }, 1.0f, kTickKey);
    schedule([this](float) { createMouseWave(); }, kWaveSeconds, kWaveKey);
    // The first wave is sent directly, so play does not begin with an empty wait of kWaveSeconds.
    createMouseWave();
}

void MiniHitMouseScene::refresh() {
    if (gameState == kGameStateOver) timeLeft = 0;
    if (labelTime) labelTime->setString(MiniGTools::intToTime(timeLeft));
    setNumber(labelCoin, score);
}

void MiniHitMouseScene::tick(float /*dt*/) {
    // A penalty may already have brought the time to 0. It does not end the game itself; the next
    // tick stays at 0 and does.
    timeLeft = std::max(0, timeLeft - 1);
    refresh();
    if (timeLeft > 0) return;
    // Both timers stop before the panel appears, so no new wave starts behind it.
    unschedule(kTickKey);
    unschedule(kWaveKey);
    showGameOverPanel();
}

void MiniHitMouseScene::createMouseWave() {
    int n = 1;
    // waveCount 4, 8, 12 and so on bring one or two mice, the others exactly one.
    if (waveCount > 0 && waveCount % 4 == 0) n = 1 + (e2d::rand() & 1);
    waveLanes.clear();
    const float span = fieldWidth + 150;  // from x -100 to past the house line
    for (int i = 0; i < n; ++i) {
        const int r = e2d::rand() % 100;
        // The first four waves are plain. After that a roll of 0 to 49 is plain, 50 to 79 zigzag
        // and 80 to 99 fast.
        const MOUSE kind = (r < 50 || waveCount < 4) ? MOUSE_PLAIN : (r < 80 ? MOUSE_ZIGZAG : MOUSE_FAST);
        Mouse* mouse = Mouse::create(kArmature, kind);
        if (!mouse) {
            e2d::logError("MiniHitMouseScene: no armature \"%s\"; no mouse runs", kArmature);
            return;
        }
        mouse->playRunAnimation();
        const e2d::Size size = mouse->contentSize();
        e2d::log("mouse.x=%f,.y=%f,.w=%f,.h=%f", mouse->positionX(), mouse->positionY(), size.width,
                 size.height);

        // Drawn again until the lane is free within this wave. With at most two mice for four
        // lanes a free one always exists; a larger n must stay within four or the loop would not
        // end.
        int lane = e2d::rand() % 4;
        while (std::find(waveLanes.begin(), waveLanes.end(), lane) != waveLanes.end()) lane = e2d::rand() % 4;
        waveLanes.push_back(lane);
        mouse->setPosition(kStartX, laneCentres[lane]);
        if (gameLayout)
            gameLayout->addChild(mouse, 3);
        else
            addChild(mouse, 3);

        // The first mouse starts at once, a second one 0.2 to 1.19 s later.
        const float delay = i == 0 ? 0.0f : static_cast<float>(e2d::rand() % 100) / 100 + 0.2f;
        std::vector<e2d::Action*> steps{e2d::Delay::create(delay)};
        if (kind == MOUSE_PLAIN) {
            steps.push_back(e2d::MoveBy::create(6.0f, e2d::Vec2(span, 0)));
        } else if (kind == MOUSE_FAST) {
            steps.push_back(e2d::MoveBy::create(1.5f, e2d::Vec2(span, 0)));
        } else {
            // The test on quarter below avoids a remainder by zero on a very narrow field. With a
            // field of 800, quarter is 200 and the turn comes after 400 to 599 units.
            const int quarter = static_cast<int>(std::trunc(fieldWidth * 0.25f));
            const float u = fieldWidth * 0.5f + (quarter > 0 ? e2d::rand() % quarter : 0);
            const int s = e2d::rand();
            // The outer lanes turn inwards, lane 0 up and lane 3 down, so the mouse stays on the
            // board; the middle lanes turn either way.
            const int turn = lane == 0 ? 1 : lane == 3 ? -1 : (s % 2 == 1 ? 1 : -1);
            // The three legs share one speed, span / 3 a second. With a span of 950, u of 475 and
            // lanes of 100 they take 1.5, about 0.32 and 1.5 s.
            steps.push_back(e2d::MoveBy::create(u / span * 3, e2d::Vec2(u, 0)));
            steps.push_back(e2d::MoveBy::create(laneHeight / span * 3, e2d::Vec2(0, turn * laneHeight)));
            steps.push_back(e2d::MoveBy::create((span - u) / span * 3, e2d::Vec2(span - u, 0)));
        }
        // Last in the sequence, so it runs only for a mouse that finishes its path; a hit cancels
        // it.
        steps.push_back(e2d::CallWithNode::create([this](e2d::Node* node) { onMouseFinishAction(node); }));
        mouse->runAction(e2d::Sequence::create(steps));
        // Not just for pausing: a mouse missing from this list could not be hit.
        addToPauseList(mouse);
    }
    ++waveCount;
}

bool MiniHitMouseScene::onTouchBegan(const e2d::Touch& touch) {
    const float y = touch.location.y;
    if (y < laneEdges[0] || y > laneEdges[4] || laneHeight <= 0) return true;
    // Only the height of the tap counts, not its x. A tap on an inner edge belongs to the lane
    // above: with edges at 120, 220 and so on, y = 220 gives lane 1.
    struckLane = y < laneEdges[1] ? 0 : y < laneEdges[2] ? 1 : y < laneEdges[3] ? 2 : 3;
    if (hammer) hammer->setPositionY(laneCentres[struckLane]);
    hitCheck();
    return true;
}

void MiniHitMouseScene::hitCheck() {
    if (hammer) hammer->playIndex(kStrikeMovement);
    if (struckLane < 0) return;
    MiniGTools* tools = MiniGTools::getInstance();
    // The copy holds its own references, so a change to pauseList during the loop can neither
    // upset the iteration nor free a mouse in use.
    const std::vector<e2d::Ref<e2d::Node>> mice = pauseList;
    for (auto it = mice.rbegin(); it != mice.rend(); ++it) {
        auto* mouse = dynamic_cast<Mouse*>(it->get());
        // A mouse that was hit stays listed until its death animation completes; the state test
        // keeps it from paying out twice.
        if (!mouse || mouse->getState() != MOUSESTATE_RUNNING) continue;
        const e2d::Vec2 p = mouse->position();
        // A fixed box around the position, not the armature's size: at (600, 170) it spans x 520
        // to 680 and y 120 to 220.
        const e2d::Rect body(p.x - 80, p.y - 50, 160, 100);
        if (!body.intersects(hitZones[struckLane])) {
            // Relies on the four hit sounds having consecutive ids: lane 2 gives 6 + 2 = 8,
            // EFFECT_MUSIC_HIT3.
            tools->playEffect(EFFECT_MUSIC_HIT1 + struckLane, false);
            continue;
        }
        // This also cancels the callback at the end of the run, so a mouse that was hit costs no
        // time.
        mouse->stopAllActions();
        mouse->setState(MOUSESTATE_HIT);
        mouse->playDieAnimation();
        mouse->setMovementListener(
            [this](e2d::ArmatureNode* node, e2d::MovementKind kind, const std::string&) {
                if (kind == e2d::MovementKind::Complete) movementCallback(static_cast<Mouse*>(node));
            });
        tools->playEffect(EFFECT_MUSIC_HIT_MOUSE, false);
        // The mouse is normally a child of gameLayout, while particles and tickets belong to this
        // layer, so the point has to be converted.
        const e2d::Vec2 at = layerPointOf(mouse);
        for (e2d::ParticleBatch* batch : {burstBatch, starBatch}) {
            const char* effect = batch == burstBatch ? MiniFile::kHitBurst : MiniFile::kHitStar;
            e2d::ParticleEmitter* emitter = e2d::ParticleEmitter::create(effect);
            if (!emitter || !batch) continue;
            emitter->setRemoveWhenDone(true);
            emitter->setPosition(at);
            batch->addChild(emitter);
        }
        tools->playEffect(EFFECT_MUSIC_COIN2, false);
        for (int t = 0; t < mouse->tickets(); ++t) flyTicket(at);
    }
}

e2d::Vec2 MiniHitMouseScene::layerPointOf(e2d::Node* node) const {
    return toLocal(MiniGTools::toWorldPoint(node));
}

void MiniHitMouseScene::flyTicket(e2d::Vec2 from) {
    e2d::Sprite* ticket = e2d::Sprite::create(MiniPicture::kTicket);
    if (!ticket) return;
    ticket->setPosition(from);
    addChild(ticket, kFlyZ);
    // dx runs from -50 to 49, dy from -130 to -71 and the jump height from 70 to 129, so tickets
    // from one mouse scatter.
    const float dx = static_cast<float>(e2d::rand() % 100 - 50);
    const float dy = static_cast<float>(e2d::rand() % 60 - 130);
    const float height = static_cast<float>(e2d::rand() % 60 + 70);
    const e2d::Vec2 to = labelCoin ? layerPointOf(labelCoin) : from;
    ticket->runAction(flight(dx, dy, height, to, [this] {
        // A ticket that lands after the end of the game no longer counts.
        if (gameState == kGameStateOver) return;
        ++score;
        refresh();
        MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN1, false);
    }));
}

void MiniHitMouseScene::movementCallback(Mouse* mouse) {
    // Holds the mouse through both removals, either of which may drop the last other reference.
    e2d::Ref<Mouse> keep(mouse);
    mouse->removeFromParent();
    removeFromPauseList(mouse);
}

void MiniHitMouseScene::onMouseFinishAction(e2d::Node* node) {
    auto* mouse = dynamic_cast<Mouse*>(node);
    if (!mouse) return;
    e2d::Ref<Mouse> keep(mouse);
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_ESCAPE, false);

    if (e2d::Sprite* clock = e2d::Sprite::create(MiniPicture::kClock)) {
        // The clock's right edge sits on the mouse's point, and the penalty picture starts a tenth
        // of the clock's width beyond it.
        clock->setAnchor(e2d::Vec2(1.0f, 0.5f));
        clock->setPosition(layerPointOf(mouse));
        addChild(clock, kFlyZ);
        if (e2d::Sprite* penalty = e2d::Sprite::createWithFrameName(mouse->escapePicture())) {
            const e2d::Size size = clock->contentSize();
            penalty->setAnchor(e2d::Vec2(0, 0.5f));
            penalty->setPosition(size.width * 1.1f, size.height * 0.5f);
            penalty->setScale(0.6f);
            // As a child of the clock, the penalty moves, shrinks and disappears with it.
            clock->addChild(penalty);
        }
        const float dy = static_cast<float>(e2d::rand() % 60 - 130);
        const float height = static_cast<float>(e2d::rand() % 60 + 70);
        const e2d::Vec2 to = labelTime ? layerPointOf(labelTime) : clock->position();
        // Read now and captured by value, because the mouse is removed below, well before the
        // clock lands.
        const int lost = mouse->secondsLost();
        clock->runAction(flight(0, dy, height, to, [this, lost] {
            if (gameState == kGameStateOver) return;
            timeLeft = std::max(0, timeLeft - lost);
            refresh();
            MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_DECREASE_TIME, false);
        }));
    }
    mouse->removeFromParent();
    removeFromPauseList(mouse);
}

void MiniHitMouseScene::restartGame() {
    MiniBaseLayer::restartGame();
    // Restarting builds a whole new scene instead of resetting this one, so mice and flying pieces
    // are not carried over.
    e2d::Engine::instance().replaceScene(createScene());
}
