/*
 * Runs the shared life of a mini game, from top bar and countdown through play to the pause and
 * game-over panels and the way out. panelState decides what the back key does, muted whether the
 * volumes must be put back before leaving, and leaving blocks a second quit. A derived game sets
 * gameLayout first, then calls buildTopBar and runCountdown, and ends its play with
 * showGameOverPanel. Panels hang on the scene rather than on the layer, and their buttons call
 * back into the virtual resume, restart and quit methods, which a game may override.
 */
#include "minigames/MiniBaseLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/Button.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniLayout.h"
#include "minigames/MiniNames.h"

namespace {

constexpr float kPauseAdGap = 5;
constexpr float kGameOverAdGap = 25;
constexpr float kAdDelay = 0.5f;
// Retry moves left and Quit right by this much, so the two end up 100 further apart than in the
// layout.
constexpr float kRetryShift = 50;

// Accepts null or a node that is no widget and then does nothing, so callers can pass a lookup's
// result unchecked. The action runs on ENDED only, after the click sound has been started.
void onRelease(e2d::Node* element, std::function<void()> action) {
    auto* widget = dynamic_cast<e2d::ui::Widget*>(element);
    if (!widget) return;
    widget->onTouch([action = std::move(action)](e2d::ui::Widget*, e2d::ui::TouchEventType type) {
        if (type != e2d::ui::TouchEventType::ENDED) return;
        MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
        action();
    });
}

// A null or non-atlas label is skipped. Sixteen characters hold any 32-bit int with its sign and
// terminator.
void setLabel(e2d::Node* label, int value) {
    auto* atlas = dynamic_cast<e2d::ui::AtlasText*>(label);
    if (!atlas) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    atlas->setString(text);
}

}  // namespace

MiniBaseLayer::MiniBaseLayer(int index) : gameIndex(index) {}

MiniBaseLayer::~MiniBaseLayer() {
    pauseList.clear();
}

// An index without data gives 0, and reachedTarget then holds for a score of 0 as well.
int MiniBaseLayer::targetTickets() const {
    const MiniGameData* data = miniGameData(gameIndex);
    return data ? data->targetTickets : 0;
}

void MiniBaseLayer::onEnter() {
    e2d::Layer::onEnter();
    setKeyEnabled(true);
}

void MiniBaseLayer::onExit() {
    setKeyEnabled(false);
    e2d::Layer::onExit();
}

void MiniBaseLayer::onKeyReleased(e2d::KeyEvent& event) {
    if (event.code() != e2d::kKeyBack) return;
    // Consumed before the state is looked at, so the key goes no further even when neither branch
    // below applies.
    event.stopPropagation();
    if (panelState == kPlaying)
        showPausePanel();
    else if (panelState == kGameOverPanelShown)
        quitGame();
}

// Call it only while the game is not already paused: the volumes are read before they are zeroed,
// and a second call would save the zeros as the values to go back to.
void MiniBaseLayer::pauseMiniGame() {
    muted = true;
    e2d::Audio& audio = e2d::Audio::instance();
    savedMusicVolume = audio.musicVolume();
    savedEffectsVolume = audio.effectsVolume();
    audio.setMusicVolume(0);
    audio.setEffectsVolume(0);
    pause();
    for (const e2d::Ref<e2d::Node>& node : pauseList) node->pause();
    panelState = kPausePanelShown;
}

// Undoes pauseMiniGame but leaves the panel alone; resumeGame calls this and then takes the panel
// away.
void MiniBaseLayer::resumeMiniGame() {
    restoreVolumes();
    muted = false;
    resume();
    for (const e2d::Ref<e2d::Node>& node : pauseList) node->resume();
    panelState = kPlaying;
    MiniGTools::getInstance()->callHideNativeAd();
}

// Valid only after a pause has saved the volumes; before that the saved values are the defaults of
// 1.0. This is why restartGame and quitGame ask muted first.
void MiniBaseLayer::restoreVolumes() {
    e2d::Audio& audio = e2d::Audio::instance();
    audio.setMusicVolume(savedMusicVolume);
    audio.setEffectsVolume(savedEffectsVolume);
}

void MiniBaseLayer::resumeGame() {
    resumeMiniGame();
    if (pausePanel) pausePanel->removeFromParent();
    pausePanel = nullptr;
}

// Does only the leaving part. A game's override calls this, then builds the fresh layer and
// switches the scene. Setting leaving here also makes a Quit in the same frame return early.
void MiniBaseLayer::restartGame() {
    leaving = true;
    if (muted) restoreVolumes();
    MiniGTools::getInstance()->callHideNativeAd();
}

void MiniBaseLayer::quitGame() {
    // A second Quit before the switch (two taps in one frame) would pop the host's scene too.
    if (leaving) return;
    leaving = true;
    if (muted) restoreVolumes();
    MiniGTools::getInstance()->callHideNativeAd();
    setKeyEnabled(false);
    // The score alone decides, not the way the game ended: quitting from the pause panel with the
    // target already reached counts as won.
    if (reachedTarget())
        MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_WON);
    else
        e2d::Engine::instance().replaceScene(MiniGame::loadMiniGame(false));
}

// The list holds a counted reference, so a listed node outlives its removal from the scene until
// it is taken off the list. A node added twice is stored twice; removeFromPauseList drops all its
// entries.
void MiniBaseLayer::addToPauseList(e2d::Node* node) {
    if (node) pauseList.emplace_back(node);
}

void MiniBaseLayer::removeFromPauseList(e2d::Node* node) {
    pauseList.erase(std::remove_if(pauseList.begin(), pauseList.end(),
                                   [node](const e2d::Ref<e2d::Node>& n) { return n.get() == node; }),
                    pauseList.end());
}

void MiniBaseLayer::addPanel(e2d::ui::Widget* panel) {
    // The layer's own scene comes first; the running scene stands in when the layer is not in one.
    e2d::Node* stage = scene() ? static_cast<e2d::Node*>(scene()) : e2d::Engine::instance().runningScene();
    if (stage)
        stage->addChild(panel, kPanelZOrder);
    else
        e2d::logWarning("MiniBaseLayer: no scene to show the panel on");
}

// Returns the board for the caller's own placing, or null when the layout lacks it. Opacity is
// kept from cascading so that a fade of the board does not carry over to its children.
e2d::Node* MiniBaseLayer::centreBoard(e2d::Node* panel, const char* file) {
    const e2d::Size win = MiniLayout::winSize();
    if (e2d::Node* centre = MiniLayout::find(panel, "Img_Center", file))
        centre->setPosition(win.width * 0.5f, win.height * 0.5f);
    e2d::Node* board = MiniLayout::find(panel, "Panel_Board", file);
    if (board) board->setOpacityCascades(false);
    return board;
}

void MiniBaseLayer::placeAdSpace(e2d::Node* panel, const char* file, bool granted, float k) {
    if (!granted) return;
    e2d::Node* board = MiniLayout::find(panel, "Panel_Board", file);
    if (!board) return;
    if (e2d::Node* top = MiniLayout::find(panel, "Panel_Board_Top", file))
        top->setPositionY(board->contentSize().height);
    if (e2d::Node* bottom = MiniLayout::find(panel, "Panel_Board_Bottom", file))
        bottom->setPositionY(-k - bottom->contentSize().height);
    // The delay runs on the board itself, so the captured pointer is used only from an action the
    // board is running.
    board->runAction(e2d::Sequence::create({e2d::Delay::create(kAdDelay), e2d::Call::create([board] {
                                                MiniGTools::getInstance()->callShowNativeAd(board);
                                            })}));
}

void MiniBaseLayer::showPausePanel() {
    pauseMiniGame();
    panelState = kPausePanelShown;
    if (pausePanel) pausePanel->removeFromParent();
    pausePanel = nullptr;

    MiniGTools* tools = MiniGTools::getInstance();
    // When a random pop-up is available, the ad needs both a loaded native ad and no rejection;
    // otherwise a loaded ad is enough.
    const bool granted = tools->callIsShowRandomPopAvailable()
                             ? !tools->callIsRejectPopAndNative() && tools->callIsNativeAdLoaded()
                             : tools->callIsNativeAdLoaded();

    const char* file = MiniFile::kPause;
    e2d::ui::Widget* panel = MiniLayout::load(file);
    if (!panel) return;
    pausePanel = panel;
    const bool chinese = MiniLayout::isChinese();

    e2d::Node* title = MiniLayout::find(panel, "Img_Title", file);
    MiniLayout::sizeFromPicture(title);
    if (title && chinese) MiniLayout::setPicture(title, MiniPicture::kPauseTitleCn);
    centreBoard(panel, file);
    placeAdSpace(panel, file, granted, kPauseAdGap);

    e2d::Node* restart = MiniLayout::find(panel, "Button_Restart", file);
    MiniLayout::sizeFromPicture(restart);
    if (restart && chinese) MiniLayout::setPicture(restart, MiniPicture::kPauseRestartCn);
    onRelease(restart, [this] { restartGame(); });

    e2d::Node* quit = MiniLayout::find(panel, "Button_Quit", file);
    MiniLayout::sizeFromPicture(quit);
    if (quit && chinese) MiniLayout::setPicture(quit, MiniPicture::kPauseQuitCn);
    onRelease(quit, [this] { quitGame(); });

    e2d::Node* close = MiniLayout::find(panel, "Button_Close", file);
    onRelease(close, [this] { resumeGame(); });

    MiniLayout::popIn(title, 0.2f);
    MiniLayout::popIn(restart, 0.6f);
    MiniLayout::popIn(quit, 0.6f);
    MiniLayout::popIn(close, 0.8f);
    addPanel(panel);
    // Placed once the panel is in the scene, where its parent's transform is known.
    if (close && close->parent()) close->setPosition(close->parent()->toLocal(pauseButtonPos));
}

// Sets the over state before the layout is loaded, so the game stops counting even if no panel
// comes up. Unlike the pause, it neither mutes the sound nor pauses the layer.
void MiniBaseLayer::showGameOverPanel() {
    if (gameOverPanel) gameOverPanel->removeFromParent();
    gameOverPanel = nullptr;
    gameState = kGameStateOver;
    panelState = kGameOverPanelShown;
    // Virtual: the game writes its final numbers into its own labels here.
    refresh();

    MiniGTools* tools = MiniGTools::getInstance();
    // Stricter than on the pause panel: a rejection rules the ad out in every case.
    const bool granted = !tools->callIsRejectPopAndNative() && tools->callIsNativeAdLoaded();

    const char* file = MiniFile::kGameOver;
    e2d::ui::Widget* panel = MiniLayout::load(file);
    if (!panel) return;
    gameOverPanel = panel;
    const bool chinese = MiniLayout::isChinese();

    struct Titled {
        const char* name;
        const char* chinesePicture;
        e2d::Node* node;
    };
    // The order matters, because the nodes are read back by index 0 to 3 after the loop has filled
    // them in.
    Titled pictures[] = {{"Img_Bonus", MiniPicture::kBonusCn, nullptr},
                         {"Img_Fail_Title", MiniPicture::kFailTitleCn, nullptr},
                         {"Img_Success_Title", MiniPicture::kSuccessTitleCn, nullptr},
                         {"Img_Target", MiniPicture::kTargetCn, nullptr}};
    for (Titled& p : pictures) {
        p.node = MiniLayout::find(panel, p.name, file);
        MiniLayout::sizeFromPicture(p.node);
        if (p.node && chinese) MiniLayout::setPicture(p.node, p.chinesePicture);
    }
    e2d::Node* bonus = pictures[0].node;
    e2d::Node* failTitle = pictures[1].node;
    e2d::Node* successTitle = pictures[2].node;
    e2d::Node* target = pictures[3].node;

    e2d::Node* board = centreBoard(panel, file);
    placeAdSpace(panel, file, granted, kGameOverAdGap);

    // Taken once and used for sound, titles, labels and buttons, so they all agree. A score equal
    // to the target is a success.
    const bool success = reachedTarget();
    tools->playEffect(success ? EFFECT_MUSIC_GAME_WIN : EFFECT_MUSIC_GAME_OVER, false);
    if (successTitle) successTitle->setVisible(success);
    if (failTitle) failTitle->setVisible(!success);

    e2d::Node* ticketWon = MiniLayout::find(panel, "Label_Ticket_1", file);
    e2d::Node* ticketLost = MiniLayout::find(panel, "Label_Ticket_2", file);
    e2d::Node* ticketTarget = MiniLayout::find(panel, "Label_Ticket_3", file);
    // Both labels get the same score; only the one belonging to the result is made visible below.
    setLabel(ticketWon, score);
    setLabel(ticketLost, score);
    setLabel(ticketTarget, targetTickets());
    if (ticketWon) ticketWon->setVisible(success);
    if (ticketLost) ticketLost->setVisible(!success);

    e2d::Node* retry = MiniLayout::find(panel, "Button_Retry", file);
    MiniLayout::sizeFromPicture(retry);
    if (retry) {
        retry->setPositionX(retry->positionX() - kRetryShift);
        if (chinese) MiniLayout::setPicture(retry, MiniPicture::kRetryCn);
        onRelease(retry, [this] { restartGame(); });
    }
    e2d::Node* quit = MiniLayout::find(panel, "Button_Quit", file);
    MiniLayout::sizeFromPicture(quit);
    if (quit) {
        quit->setPositionX(quit->positionX() + kRetryShift);
        if (chinese) MiniLayout::setPicture(quit, MiniPicture::kQuitCn);
        onRelease(quit, [this] { quitGame(); });
    }
    // After a success there is nothing to retry, so Quit stands alone and its shifted place is
    // replaced by the board's middle: 250 on a board 500 wide.
    if (success) {
        if (retry) retry->setVisible(false);
        if (quit && board) quit->setPositionX(board->contentSize().width * 0.5f);
    }

    // Only the title and ticket label that match the result are animated; the other pair stays
    // hidden.
    MiniLayout::popIn(success ? successTitle : failTitle, 0.2f);
    MiniLayout::popIn(MiniLayout::find(panel, "Img_Board_Bg", file), 0.2f);
    MiniLayout::popIn(bonus, 0.6f);
    MiniLayout::popIn(success ? ticketWon : ticketLost, 0.7f);
    MiniLayout::popIn(target, 0.8f);
    MiniLayout::popIn(ticketTarget, 0.9f);
    MiniLayout::popIn(retry, 1.0f);
    MiniLayout::popIn(quit, 1.0f);
    addPanel(panel);
}

// Needs gameLayout to be set, since every lookup starts from it. Parts the layout lacks are
// skipped.
void MiniBaseLayer::buildTopBar(const char* file) {
    const e2d::Size win = MiniLayout::winSize();
    if (e2d::Node* mask = MiniLayout::find(gameLayout, "Img_Bar_Mask", file)) {
        MiniLayout::sizeFromPicture(mask);
        if (MiniLayout::isChinese()) MiniLayout::setPicture(mask, MiniPicture::kBarMaskCn);
    }
    if (e2d::Node* top = MiniLayout::find(gameLayout, "Panel_Top", file))
        top->setPositionY(win.height - top->contentSize().height);
    if (e2d::Node* bar = MiniLayout::find(gameLayout, "Img_Bar_Bg", file)) {
        const float width = bar->contentSize().width;
        // A bar 720 wide in a window of 1080 is stretched by 1.5; the check above keeps a zero
        // width out of the division.
        if (width > 0) bar->setScaleX(win.width / width);
    }
    if (e2d::Node* pauseButton = MiniLayout::find(gameLayout, "Button_Pause", file)) {
        pauseButton->setPositionX(win.width - pauseButton->contentSize().width * 0.5f - 10);
        onRelease(pauseButton, [this] { showPausePanel(); });
        // Read after the button has been moved. showPausePanel later puts Close on this point,
        // converted into the panel's coordinates, so Close covers the pause button.
        pauseButtonPos = MiniGTools::toWorldPoint(pauseButton);
    }
}

void MiniBaseLayer::runCountdown(int musicId) {
    countdownStep = 0;
    e2d::Action* step =
        e2d::Sequence::create({e2d::Call::create([this, musicId] { showCountdownStep(musicId); }),
                               e2d::Delay::create(kCountdownStepSeconds), e2d::Call::create([this] {
                                   if (++countdownStep == 4) countdownFinished();
                               })});
    runAction(e2d::Repeat::create(step, 4));
}

void MiniBaseLayer::showCountdownStep(int musicId) {
    MiniGTools* tools = MiniGTools::getInstance();
    // Keeps the index inside the four pictures whatever countdownStep holds.
    const int index = std::clamp(countdownStep, 0, 3);
    const char* picture = MiniPicture::kCountdown[index];
    if (index == 3 && MiniLayout::isChinese()) picture = MiniPicture::kCountdownGoCn;
    if (index == 0) tools->playBgMusic(musicId, true);
    tools->playEffect(index == 3 ? EFFECT_MUSIC_GO : EFFECT_MUSIC_COUNTDOWN, false);

    e2d::Sprite* sprite = e2d::Sprite::create(picture);
    if (!sprite) return;
    const e2d::Size win = MiniLayout::winSize();
    sprite->setPosition(win.width * 0.5f, win.height * 0.5f);
    sprite->setScale(4);
    addChild(sprite, 10);
    // The picture shrinks from four times its size in 0.5 s, fades for 0.5 s and goes after 1.5 s.
    // With steps of 0.6 s the next one appears while this one is still fading.
    sprite->runAction(e2d::Sequence::create({e2d::ScaleTo::create(0.5f, 1.0f), e2d::FadeOut::create(0.5f),
                                             e2d::Delay::create(0.5f), e2d::RemoveSelf::create()}));
}
