/*
 * Runs the game from three scheduled callbacks: a tick on each frame, a fish wave every
 * kWaveSeconds and a one-second clock. A tap in kReady starts the throw and sets kHookOut; the
 * action that brings the hook home ends in onReturnEnd, which allows the next throw. Actions move
 * the hook alone, and tick copies its x into the rope's width, so both stay joined. Swimming fish
 * are tracked in pauseList, which tick reads for hits and for clearing up. A catch changes score
 * or timeLeft only when its flying picture reaches the label.
 */
#include "minigames/MiniFishingScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleBatch.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/NineSlice.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/AtlasText.h"
#include "minigames/Fish.h"
#include "minigames/FishLevelData.h"
#include "minigames/FishingRules.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"

namespace {

// Each scheduled callback has its own key, so startGame and the clock can stop the waves and the
// clock while the frame tick goes on.
constexpr const char* kTickKey = "fishing.tick";
constexpr const char* kWaveKey = "fishing.wave";
constexpr const char* kClockKey = "fishing.clock";
constexpr const char* kAnimationWon = "ANI_ZENGYI";
constexpr const char* kAnimationLost = "ANI_JIANYI";
constexpr float kWaveSeconds = 2.0f;
// Time for one leg of the throw. A throw that meets nothing takes 3 s out and 3 s back.
constexpr float kThrowSeconds = 3.0f;
constexpr int kFishZ = 11;

// A count of zero or less gives 0, which keeps the remainder from dividing by zero. It is also
// handed to placeFishY as its source of random numbers.
int randBelow(int n) {
    return n > 0 ? e2d::rand() % n : 0;
}

}  // namespace

// Frames and animations are loaded here, ahead of init, because createUI already looks up the hook
// by frame name.
MiniFishingScene::MiniFishingScene() : MiniBaseLayer(MINI_GAME_FISHING) {
    preLoadResource();
}

MiniFishingScene::~MiniFishingScene() {
    MiniGTools::getInstance()->stopAllSound();
}

// The layer is deleted at once if init fails. Otherwise it is autoreleased, so a caller that wants
// to keep it must add it to a parent or hold a reference.
MiniFishingScene* MiniFishingScene::create() {
    auto* layer = new MiniFishingScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MiniFishingScene::preLoadResource() {
    e2d::FrameCache::instance().addFramesFromFile(MiniFile::kFishingFrames);
    // The 99 is an exclusive upper limit: frames 01 to 98 are tried, and loading ends at the first
    // number that has no frame.
    MiniGTools::addAnimation("fish_ani_zengyi_", kAnimationWon, 99);
    MiniGTools::addAnimation("fish_ani_jianyi_", kAnimationLost, 99);
}

bool MiniFishingScene::init() {
    return MiniBaseLayer::init() && createUI();
}

// Only a missing layout file makes this fail. Nodes looked up by name are optional, and the code
// falls back or skips the step when one is absent.
bool MiniFishingScene::createUI() {
    const char* file = MiniFile::kFishing;
    const e2d::Size win = MiniLayout::winSize();
    gameLayout = MiniLayout::load(file);
    if (!gameLayout) return false;
    addChild(gameLayout, 0);
    buildTopBar(file);
    if (e2d::Node* pause = MiniLayout::find(gameLayout, "Button_Pause", file)) {
        pause->setPositionX(win.width - 33);
        // Taken after the button has moved to the right edge, so the stored point matches where it
        // is drawn.
        pauseButtonPos = MiniGTools::toWorldPoint(pause);
    }

    float seaHeight = 0;
    if (e2d::Node* sea = MiniLayout::find(gameLayout, "Image_Sea", file)) {
        const e2d::Size s = sea->contentSize();
        // The sea is stretched in width only. Its unscaled height is therefore still right for
        // sizing the sky below.
        if (s.width > 0) sea->setScaleX(win.width / s.width);
        seaHeight = s.height;
    }
    if (e2d::Node* sky = MiniLayout::find(gameLayout, "Image_Sky", file)) {
        const e2d::Size s = sky->contentSize();
        // The sky gets the height left above the sea plus 40. With a window 960 high and a sea of
        // 400 it becomes 600, which is 40 more than the gap of 560, so the two overlap instead of
        // leaving a seam.
        if (s.width > 0 && s.height > 0)
            sky->setScale(win.width / s.width, (win.height - seaHeight + 40) / s.height);
        sky->setPositionY(win.height);
    }
    boat = MiniLayout::find(gameLayout, "Img_Boat", file);
    // Fallback points for a layout without the boat or its dots: the middle of the window at 70%
    // of its height.
    ropeAnchor = e2d::Vec2(win.width * 0.5f, win.height * 0.7f);
    boatDrop = ropeAnchor;
    if (boat) {
        // The boat must be centred before its dots are turned into world points, or the rope and
        // the landing point would stay at the old place.
        boat->setPositionX(win.width * 0.5f);
        if (e2d::Node* dot = MiniLayout::find(boat, "Img_Boat_Dot1", file))
            ropeAnchor = MiniGTools::toWorldPoint(dot);
        if (e2d::Node* dot = MiniLayout::find(boat, "Img_Boat_Dot2", file))
            boatDrop = MiniGTools::toWorldPoint(dot);
    }
    labelTime = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Time", file);
    labelCoin = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Coin", file);
    if (auto* target = MiniLayout::find<e2d::ui::AtlasText>(gameLayout, "Label_Target", file))
        target->setString(std::to_string(targetTickets()));

    // Touches arrive during the countdown too; onTouchBegan turns them down until the state is
    // kReady.
    setTouchEnabled(true);

    if (e2d::ParticleEmitter* bubbles = e2d::ParticleEmitter::create(MiniFile::kFishingBubbles)) {
        e2d::ParticleBatch* batch = e2d::ParticleBatch::createWithTexture(bubbles->texture(), 500);
        batch->addChild(bubbles);
        bubbles->setPosition(win.width * 0.5f, 0);
        gameLayout->addChild(batch, 10);
    }

    // The rope's centre stretches; the hook hangs at its end and is what moves.
    rope = e2d::NineSlice::create(MiniPicture::kFishRope, e2d::Rect(), e2d::Rect(1, 0, 6, 2));
    rope->setContentSize(e2d::Size(FishingRules::kHookRest, 2));
    // With the anchor at the middle of the left end, the rope turns about the boat and grows away
    // from it when its width changes.
    rope->setAnchor(e2d::Vec2(0, 0.5f));
    if (rope->texture()) rope->texture()->setAliased(true);
    rope->setPosition(ropeAnchor);
    rope->setColor(e2d::Color3B(0, 0, 0));
    rope->setRotation(90);
    gameLayout->addChild(rope, 10);
    // Rotation 90 points straight down and the swing goes 45 degrees to either side. The first
    // sweep covers just 45 degrees (90 to 135) in 2.5 s; later sweeps cover 90 degrees in the same
    // time, so they are twice as fast.
    rope->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::RotateTo::create(2.5f, 135), e2d::RotateTo::create(2.5f, 45)})));

    hook = e2d::Sprite::createWithFrameName(MiniPicture::kHookFrame);
    if (!hook) {
        e2d::log("MiniFishingScene: no frame %s in %s", MiniPicture::kHookFrame, MiniFile::kFishingFrames);
        // An empty sprite stands in for a missing frame. It still needs a size, because the hook's
        // height is used for the tip and for the hit test.
        hook = e2d::Sprite::create();
        hook->setContentSize(e2d::Size(48, 80));
    }
    // The hook hangs by its top centre. Its -90 cancels the rope's 90, so it is upright when the
    // rope points straight down.
    hook->setAnchor(e2d::Vec2(0.5f, 1.0f));
    hook->setRotation(-90);
    hook->setPosition(rope->contentSize().width, rope->contentSize().height * 0.5f);
    rope->addChild(hook);

    // Interval 0 runs the tick on each frame, which the rope needs to follow the hook smoothly.
    schedule([this](float dt) { tick(dt); }, 0, kTickKey);
    startGame();
    return true;
}

// The fields are reset before refresh is called. clockStopped matters most here: while it is set,
// refresh forces timeLeft to 0 and would wipe out the new start time.
void MiniFishingScene::startGame() {
    timeLeft = FishingRules::kStartSeconds;
    score = 0;
    gameState = kCountingDown;
    countdownStep = 0;
    waveCount = 0;
    clockStopped = false;
    refresh();
    runCountdown(EFFECT_MUSIC_FISH_BG);
    // Fish and the clock start at once, not after the countdown.
    unschedule(kWaveKey);
    // Old schedules are dropped first, so calling this again restarts the intervals.
    unschedule(kClockKey);
    schedule([this](float dt) { createWaveFish(dt); }, kWaveSeconds, kWaveKey);
    schedule([this](float dt) { cunDownTick(dt); }, 1.0f, kClockKey);
}

void MiniFishingScene::countdownFinished() {
    // The check lets the countdown open the game but not change any later state.
    if (gameState == kCountingDown) gameState = kReady;
}

// This is where the game ends. A time penalty that brings the clock to 0 does not end it by
// itself; the next run here gets max(0, -1) = 0 and does. The label is refreshed first so that 0
// is shown, and clockStopped then holds the time at 0.
void MiniFishingScene::cunDownTick(float) {
    timeLeft = std::max(0, timeLeft - 1);
    refresh();
    if (timeLeft > 0) return;
    unschedule(kWaveKey);
    unschedule(kClockKey);
    clockStopped = true;
    showGameOverPanel();
}

// Sends one fish per wave, except when waveCount is 3, 6, 9 and so on. The counter starts at 0 and
// rises at the end of each call, so the fourth, seventh and tenth waves are the ones whose size
// comes from waveFishCount.
void MiniFishingScene::createWaveFish(float) {
    int count = 1;
    if (waveCount >= 1 && waveCount % 3 == 0) count = FishingRules::waveFishCount(waveCount, e2d::rand());
    for (int i = 0; i < count; ++i) {
        const FISH_ID kind = fishKindForRoll(randBelow(100));
        const FishLevelData& row = fishLevelDatas[kind];
        Fish* fish = Fish::create(kind);
        if (!fish) {
            e2d::log("MiniFishingScene: no frame %s in %s", row.frame, MiniFile::kFishingFrames);
            // A kind without a picture is skipped; the rest of the wave still comes and the wave
            // still counts.
            continue;
        }
        gameLayout->addChild(fish, kFishZ);
        const e2d::Size fs = fish->contentSize();

        // Only the two time kinds carry an animated badge. Ticket fish leave this null and get
        // none.
        const char* clock = row.type == FISH_TYPE_TIME_LOST  ? kAnimationLost
                            : row.type == FISH_TYPE_TIME_WON ? kAnimationWon
                                                             : nullptr;
        if (clock) {
            if (e2d::Animation* animation = e2d::AnimationCache::instance().get(clock)) {
                e2d::Sprite* badge = e2d::Sprite::createWithFrame(animation->frame(0));
                const bool lost = row.type == FISH_TYPE_TIME_LOST;
                badge->setPosition(fs.width * (lost ? 0.7f : 0.5f), fs.height * (lost ? 0.44f : 0.5f));
                badge->runAction(e2d::RepeatForever::create(e2d::Animate::create(animation)));
                // As a child of the fish the badge swims along with it, and catchFish removes it
                // with the other children.
                fish->addChild(badge);
            }
        }

        // The previous fish's height and half height are passed in and then replaced. They carry
        // over from one wave to the next, so the first fish of a wave is also placed with regard
        // to the last one before it.
        const float y = FishingRules::placeFishY(fs.height, lastFishY, lastFishHalfHeight, randBelow);
        lastFishY = y;
        lastFishHalfHeight = fs.height * 0.5f;

        const e2d::Size win = MiniLayout::winSize();
        float side = -1;
        // Rolls 5 to 9 out of 0 to 9 swim right, so both directions are equally likely. A fish
        // going right is mirrored and starts half its width outside the left edge.
        if (randBelow(10) > 4) {
            fish->setDirection(FISH_DIRECTION_RIGHT);
            fish->setScaleX(-1);
            fish->setPosition(-(fs.width * 0.5f), y);
            side = 1;
        } else {
            fish->setDirection(FISH_DIRECTION_LEFT);
            fish->setPosition(win.width + fs.width * 0.5f, y);
        }
        // The first fish leaves at once. The others wait 0.10 to 0.39 s, so a group does not start
        // in one line.
        const float delay = i == 0 ? 0.0f : static_cast<float>(randBelow(30)) / 100.0f + 0.1f;
        // The swim covers the window plus one fish width, from just outside one edge to just
        // outside the other. With a window of 640 and a fish of 100, it goes from -50 by 740 to
        // 690.
        fish->runAction(e2d::Sequence::create(
            {e2d::Delay::create(delay),
             e2d::MoveBy::create(row.swimDuration, e2d::Vec2((win.width + fs.width) * side, 0)),
             e2d::CallWithNode::create(
                 [this](e2d::Node* swum) { onFishFinishAction(static_cast<Fish*>(swum)); })}));
        // Tick finds fish through this list alone. One left off it could be neither caught nor
        // cleared away.
        addToPauseList(fish);
    }
    ++waveCount;
}

// Called from the fish's own action, so it only marks and hides the fish. The next tick takes it
// off the list and out of the scene.
void MiniFishingScene::onFishFinishAction(Fish* fish) {
    fish->setIsFinishMove(true);
    fish->setVisible(false);
}

// Accepts a tap only in kReady, which rules out a second throw while the hook is out. The target
// positions are in the rope's own coordinates, so moving along x follows whatever angle the rope
// stopped at.
bool MiniFishingScene::onTouchBegan(const e2d::Touch&) {
    if (gameState != kReady || !rope || !hook) return false;
    rope->pause();  // the swing holds while the hook is out
    gameState = kHookOut;
    const float midY = rope->contentSize().height * 0.5f;
    e2d::Action* out =
        e2d::Sequence::create({e2d::MoveTo::create(kThrowSeconds, e2d::Vec2(FishingRules::kThrowReach, midY)),
                               e2d::MoveTo::create(kThrowSeconds, e2d::Vec2(FishingRules::kHookRest, midY)),
                               e2d::Call::create([this] { onReturnEnd(); })});
    // The tag lets tick tell a throw from a pull that is already on its way back.
    out->setTag(kThrowTag);
    hook->runAction(out);
    return true;
}

// The hook's children are the only record of a catch; no separate field has to be kept in step.
Fish* MiniFishingScene::hookedFish() const {
    if (!hook) return nullptr;
    for (e2d::Node* child : hook->children())
        if (auto* fish = dynamic_cast<Fish*>(child)) return fish;
    return nullptr;
}

void MiniFishingScene::tick(float) {
    if (!rope || !hook) return;
    // Done before the hit test, so the tip is worked out from this frame's rope length.
    rope->setContentSize(e2d::Size(hook->positionX(), rope->contentSize().height));
    if (gameState == kHookOut) {
        const float ropeWidth = rope->contentSize().width;
        const float hookHeight = hook->contentSize().height;
        // The tested point is the middle of the hook, half its height past the rope's end. A rope
        // of 200 and a hook 80 high give a distance of 240 from the anchor.
        const e2d::Vec2 tip =
            FishingRules::hookTip(ropeAnchor, ropeWidth + hookHeight * 0.5f, rope->rotation());
        const float winWidth = MiniLayout::winSize().width;
        // The throw turns back at the left, right and bottom edges; the rope points downwards at
        // all its angles, so the top needs no test. Asking for the throw tag keeps a pull from
        // being restarted on each frame spent outside.
        if (hook->actionByTag(kThrowTag) && (tip.x <= 0 || tip.y < 0 || tip.x >= winWidth)) {
            hook->stopActionByTag(kThrowTag);
            pullBack(FishingRules::pullBackSeconds(ropeWidth, 1), false);
        }
        // Runs from the newest fish to the oldest and stops once one is hooked. An empty hook can
        // still catch on its way back, since the state stays kHookOut until it is home.
        for (std::size_t i = pauseList.size(); i-- > 0 && !hookedFish();) {
            auto* fish = dynamic_cast<Fish*>(pauseList[i].get());
            if (!fish || fish->getIsFinishMove()) continue;
            if (FishingRules::squaresMeet(tip, hookHeight, fish->position(), fish->contentSize().height)) {
                catchFish(fish);
                // catchFish has just taken an entry out of the list, so the loop must not go on
                // with it.
                break;
            }
        }
    }
    // Clears away fish that have swum across, in any game state. Going backwards keeps the
    // remaining indexes valid after an erase, and keep holds the fish alive until it has left its
    // parent.
    for (std::size_t i = pauseList.size(); i-- > 0;) {
        auto* fish = dynamic_cast<Fish*>(pauseList[i].get());
        if (!fish || !fish->getIsFinishMove()) continue;
        e2d::Ref<e2d::Node> keep(fish);
        pauseList.erase(pauseList.begin() + static_cast<std::ptrdiff_t>(i));
        fish->removeFromParent();
    }
}

void MiniFishingScene::catchFish(Fish* fish) {
    const FishLevelData& row = fishLevelDatas[fish->getFishID()];
    // The list and the parent both let go of the fish below. This reference keeps it alive until
    // the hook takes it over.
    e2d::Ref<Fish> keep(fish);
    // Off the list, the fish can no longer be hit or cleared away by tick.
    removeFromPauseList(fish);
    fish->removeFromParent();  // with clean-up: its swim ends here
    fish->removeAllChildren();
    fish->setAnchor(e2d::Vec2(row.anchorX, row.anchorY));
    // Undoes the mirroring of a fish that was swimming right, so the hooked pose is the same for
    // both directions.
    fish->setScaleX(1);
    fish->setRotation(row.hookedRotation);
    fish->setPosition(0, hook->contentSize().height * 0.5f);
    hook->addChild(fish);

    // The weight stretches the time of an empty pull from the same distance: a pullWeight of 2
    // takes twice as long.
    const float seconds = row.pullWeight * FishingRules::pullBackSeconds(rope->contentSize().width, 1);
    // Ends the throw or an empty pull together with its closing onReturnEnd call. Otherwise the
    // rope would swing again with the fish still on its way up.
    hook->stopAllActions();
    pullBack(seconds, true);
}

// Brings the hook back to its rest length and then ends the turn, with or without a catch. Callers
// stop the running move first, or two moves would pull at the hook and both end calls would run.
void MiniFishingScene::pullBack(float seconds, bool withFish) {
    const float midY = rope->contentSize().height * 0.5f;
    e2d::Action* back = e2d::Sequence::create(
        {e2d::MoveTo::create(seconds, e2d::Vec2(FishingRules::kHookRest, midY)),
         e2d::Call::create([this, withFish] { withFish ? onCatchEnd() : onReturnEnd(); })});
    back->setTag(kPullTag);
    hook->runAction(back);
    restartRopeSound();
}

void MiniFishingScene::restartRopeSound() {
    MiniGTools* tools = MiniGTools::getInstance();
    // The old loop is stopped before its id is overwritten, because after that it could no longer
    // be stopped by id. An id of -1 means no sound was started.
    if (ropeSoundId >= 0) tools->stopEffect(static_cast<unsigned>(ropeSoundId));
    ropeSoundId = static_cast<int>(tools->playEffect(EFFECT_MUSIC_ROPE, true));
}

// Shared end of a plain return, an empty pull and a catch. Rope and sound are put right even after
// the game is over, but the state is then left alone so no new throw can start.
void MiniFishingScene::onReturnEnd() {
    if (rope) rope->resume();
    if (ropeSoundId >= 0) MiniGTools::getInstance()->stopEffect(static_cast<unsigned>(ropeSoundId));
    ropeSoundId = -1;
    if (gameState != kGameStateOver) gameState = kReady;
}

void MiniFishingScene::onCatchEnd() {
    Fish* fish = hookedFish();
    if (fish) {
        const FishLevelData& row = fishLevelDatas[fish->getFishID()];
        // Read while the fish still hangs on the hook, since the conversion goes through its
        // parent.
        const e2d::Vec2 at = MiniGTools::toWorldPoint(fish);
        e2d::Ref<Fish> keep(fish);
        fish->removeFromParent();
        fish->setPosition(at);
        addChild(fish, 5);

        MiniGTools* tools = MiniGTools::getInstance();
        if (row.type == FISH_TYPE_TICKETS) {
            tools->playEffect(EFFECT_MUSIC_COIN2, false);
            // One picture per ticket, each adding 1 on arrival: a value of 5 sends five and raises
            // the score by 5.
            for (int i = 0; i < row.value; ++i) flyTicket(at);
        } else if (row.type == FISH_TYPE_TIME_WON) {
            flyClock(at, row.type, row.value);
        } else {
            flashHit();
            tools->playEffect(EFFECT_MUSIC_DAMAGE, false);
            flyClock(at, row.type, row.value);
        }
        // Into the boat, shrinking and spinning.
        fish->runAction(e2d::Sequence::create(
            {e2d::Spawn::create({e2d::JumpTo::create(1.0f, boatDrop, 200, 1), e2d::ScaleTo::create(1.0f, 0),
                                 e2d::RotateBy::create(1.0f, 360)}),
             e2d::RemoveSelf::create()}));
    }
    // Not delayed until the fish lands, so the player can throw again during its one-second jump.
    onReturnEnd();
}

// The ticket appears after 0.2 s, drops, rests and flies to the label, so the score rises 1.3 s
// after the catch (0.2 + 0.3 + 0.3 + 0.5). The random drop is -50 to 49 across and 71 to 130 down,
// which spreads several tickets apart. Without a label it flies back to its start and still
// counts.
void MiniFishingScene::flyTicket(e2d::Vec2 from) {
    e2d::Sprite* ticket = e2d::Sprite::create(MiniPicture::kTicket);
    ticket->setPosition(from);
    ticket->setVisible(false);
    addChild(ticket, 10);
    const e2d::Vec2 jump(static_cast<float>(randBelow(100) - 50), static_cast<float>(randBelow(60) - 130));
    const float height = static_cast<float>(randBelow(60) + 70);
    const e2d::Vec2 to = labelCoin ? MiniGTools::toWorldPoint(labelCoin) : from;
    ticket->runAction(e2d::Sequence::create(
        {e2d::Delay::create(0.2f), e2d::Show::create(), e2d::JumpBy::create(0.3f, jump, height, 1),
         e2d::Delay::create(0.3f),
         e2d::Spawn::create({e2d::MoveTo::create(0.5f, to), e2d::ScaleTo::create(0.5f, 0.2f)}),
         e2d::Call::create([this] { onAddCoinCallback(); }), e2d::RemoveSelf::create()}));
}

void MiniFishingScene::flyClock(e2d::Vec2 from, int type, int value) {
    e2d::Sprite* clock = e2d::Sprite::create(MiniPicture::kClock);
    clock->setPosition(from);
    clock->setVisible(false);
    addChild(clock, 10);
    const bool won = type == FISH_TYPE_TIME_WON;
    // A value of 5 picks the 5 picture and any other value the 10 picture; the callback is given
    // the value itself.
    const char* frame = won ? (value == 5 ? MiniPicture::kFishAdd5 : MiniPicture::kFishAdd10)
                            : (value == 5 ? MiniPicture::kFishSub5 : MiniPicture::kFishSub10);
    if (e2d::Sprite* amount = e2d::Sprite::createWithFrameName(frame)) {
        const e2d::Size cs = clock->contentSize();
        amount->setAnchor(e2d::Vec2(0, 0.5f));
        amount->setPosition(cs.width * 1.1f, cs.height * 0.5f);
        amount->setScale(0.6f);
        // As a child, the amount moves, shrinks and disappears with the clock.
        clock->addChild(amount);
    }
    const e2d::Vec2 jump(0, static_cast<float>(randBelow(60) - 130));
    const float height = static_cast<float>(randBelow(60) + 70);
    const e2d::Vec2 to = labelTime ? MiniGTools::toWorldPoint(labelTime) : from;
    clock->runAction(e2d::Sequence::create(
        {e2d::Delay::create(0.2f), e2d::Show::create(), e2d::JumpBy::create(0.3f, jump, height, 1),
         e2d::Delay::create(0.3f),
         e2d::Spawn::create({e2d::MoveTo::create(0.5f, to), e2d::ScaleTo::create(0.5f, 0.2f)}),
         e2d::Call::create([this, won, value] { won ? onAddTimeCallback(value) : onSubTimeCallback(value); }),
         e2d::RemoveSelf::create()}));
}

void MiniFishingScene::flashHit() {
    e2d::Sprite* flash = e2d::Sprite::createWithFrameName(MiniPicture::kFishAttack);
    if (!flash) return;
    const e2d::Size win = MiniLayout::winSize();
    const e2d::Size fs = flash->contentSize();
    flash->setPosition(win.width * 0.5f, win.height * 0.5f);
    if (fs.width > 0 && fs.height > 0) flash->setScale(win.width / fs.width, win.height / fs.height);
    addChild(flash, 10);
    // Three rounds of 0.2 s, so the flash is gone after 0.6 s.
    flash->runAction(e2d::Sequence::create(
        {e2d::Repeat::create(e2d::Sequence::create({e2d::FadeOut::create(0.1f), e2d::FadeIn::create(0.1f)}),
                             3),
         e2d::RemoveSelf::create()}));
}

void MiniFishingScene::onAddCoinCallback() {
    // Tickets that land after the game is over are not added, so the final score stays as it was.
    if (gameState == kGameStateOver) return;
    ++score;
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_COIN1, false);
}

void MiniFishingScene::onAddTimeCallback(int seconds) {
    if (gameState == kGameStateOver) return;
    timeLeft = FishingRules::clockAfter(timeLeft, seconds);
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_INCREASE_TIME, false);
}

void MiniFishingScene::onSubTimeCallback(int seconds) {
    if (gameState == kGameStateOver) return;
    timeLeft = FishingRules::clockAfter(timeLeft, -seconds);
    refresh();
    MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_DECREASE_TIME, false);
}

void MiniFishingScene::refresh() {
    // Corrects the field itself, not just the label, so a penalty larger than the time left cannot
    // leave it negative.
    if (timeLeft < 0 || clockStopped) timeLeft = 0;
    if (labelTime) labelTime->setString(MiniGTools::intToTime(timeLeft));
    if (labelCoin) labelCoin->setString(std::to_string(score));
}

void MiniFishingScene::pauseMiniGame() {
    MiniBaseLayer::pauseMiniGame();
    // This class does not put the rope and hook on pauseList, so they are paused here by hand.
    if (rope) rope->pause();
    if (hook) hook->pause();
}

void MiniFishingScene::resumeMiniGame() {
    MiniBaseLayer::resumeMiniGame();
    // A thrown hook keeps the rope still. The hook is resumed either way: one left paused would
    // never move on the next throw.
    if (hook) hook->resume();
    if (rope && !(hook && hook->runningActionCount() > 0)) rope->resume();
}

// Restarts by building a new layer in a new scene, which leaves actions and flying pictures behind
// with the old one. If the new layer cannot be made, the current scene stays.
void MiniFishingScene::restartGame() {
    MiniBaseLayer::restartGame();
    MiniFishingScene* fresh = MiniFishingScene::create();
    if (!fresh) return;
    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(fresh);
    e2d::Engine::instance().replaceScene(scene);
}
