/*
 * Washes, dries and polishes the car in three steps counted by phase_, with one shared tool_ that
 * takes on the data of the list entry being dragged. Entry touches go to takeTool, moveTool and
 * putToolDown, and moveTool picks the handler by the tool's step. A spot's progress lies in its
 * water node's opacity: guns raise it to kFullWater, rags bring it back to 0, and tag 0 marks the
 * spot as done. For drags, busy_ holds back a second pass while one runs. With no dirty spots
 * left, stepDone marks the service and resetDatas moves on; polishing fills a percentage instead.
 */
#include "stations/SprayForm.h"

#include <algorithm>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "data/Props.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "engine/ui/LoadingBar.h"
#include "game/CarRender.h"
#include "menus/NavMenuForm.h"
#include "ui/ListItemNode.h"
#include "ui/PropNode.h"

namespace {

// Which step lists a tool (PType) and how it works (OperatePType).
enum ToolStep { STEP_GUNS = 1, STEP_WIPING = 2, STEP_POLISH = 3 };
// A tap gun parks on a spot and fills it by taps, and a spray gun fills it while dragged. Rubbing
// serves both the rags and hand polishing, told apart by the step; a placed polisher runs alone
// until the bar is full.
enum ToolKind { TAP_GUN = 1, SPRAY_GUN = 2, RUBBING = 3, PLACED_POLISHER = 4 };

constexpr int kToolZ = 5;
constexpr int kSteamZ = -1;

GTools* tools() {
    return GTools::getInstance();
}

SoundManage* sounds() {
    return SoundManage::getInstance();
}

e2d::Size windowSize() {
    return e2d::Engine::instance().winSize();
}

int opacityOf(const e2d::Node* node) {
    return node ? node->opacity() : 0;
}

}  // namespace

SprayForm::SprayForm() : StationForm(WINDOW_ID_SPRAY) {}

SprayForm* SprayForm::create() {
    auto* form = new SprayForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

// Integer division drops the remainder: if full water were 255 and sustain 10, a pass would add
// 25, ten passes would reach 250, and an eleventh would be capped by the callers. A sustain of 0
// or less adds nothing.
int SprayForm::waterPerPass(int sustain) {
    return sustain > 0 ? kFullWater / sustain : 0;
}

// Here sustain is the seconds of work for a full bar: 4 gives 25 points per second.
// updatePercentBar handles 0 or less itself by jumping to 100.
float SprayForm::polishPerSecond(int sustain) {
    return sustain > 0 ? 100.0f / static_cast<float>(sustain) : 0.0f;
}

// --- building ---------------------------------------------------------------------------------

void SprayForm::createUI() {
    if (!loadLayout(LayoutFile::kSpray)) return;
    layoutBackground();

    if (e2d::Node* carPanel = find("Panel_Car")) {
        tools()->autoLayoutNode(carPanel, 6);
        carPanel->removeAllChildren();
        buildCarPicture(carPanel);
        if (carPicture_) carPicture_->showDirty();
    }
    tools()->autoLayoutNode(find("Panel_ListBar"), 3);

    percentPanel_ = find("Panel_Percent");
    if (percentPanel_) {
        tools()->autoLayoutNode(percentPanel_, 6);
        percentPanel_->setVisible(false);
        loadingBar_ = dynamic_cast<e2d::ui::LoadingBar*>(getChildWidgetByName(percentPanel_, "LoadingBar_1"));
        if (!loadingBar_) e2d::logError("SprayForm: Panel_Percent has no loading bar LoadingBar_1");
    }

    content_ = find("Panel_Content");
    if (e2d::Node* nozzle = getChildWidgetByName(content_, "FileNode_Penqi")) {
        tools()->autoLayoutNode(nozzle, 6);
        if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kSprayNozzle)) {
            nozzle->runAction(timeline);
            timeline->play(kNozzleAnimation, true);
        }
        for (const float x : {0.0f, -50.0f, 50.0f})
            addParticleOnNode(kSteam, nozzle, e2d::Vec2(x, 0), kSteamZ);
    }

    if (content_) {
        // The tool starts without data, so the handlers test getData for null; takeTool fills it
        // from the dragged entry.
        tool_ = PropNode::create(nullptr);
        if (tool_) {
            const e2d::Size win = windowSize();
            tool_->setPosition(win.width / 5, win.height / 2);
            tool_->setClickCallBack([this](e2d::ui::Widget*) { onTapTool(); });
            saveWidgetPosition(tool_);
            content_->addChild(tool_, kToolZ);
        }
    }

    setUpChoiceList();
    initDatas();
    startIntroScroll();
}

void SprayForm::initDatas() {
    if (NavMenuForm* nav = navMenu()) nav->hideNext();
    // phase_ doubles as the tool type, so raising it and calling this again swaps the list for the
    // next step's tools.
    choiceItems_ = ItemList::getInstance()->getPropsByType(phase_);
    std::vector<int> ids;
    for (const Props* prop : choiceItems_) ids.push_back(prop->getID());
    fillChoiceList(ITEM_TYPE_PROPS, ids, [this](ListItemNode* entry) {
        entry->ItemTouchEnabled = true;
        entry->setTouchCallBack(
            [this](ListItemNode* touched, int phase) { onTouchListItem(touched, phase); });
    });
    if (ids.empty()) e2d::logWarning("SprayForm: no tools for step %d; the step cannot be done", phase_);
    busy_ = false;
    delayExecute(this, kGuideDelayAfterFill, [this] { showGuide(); });
}

void SprayForm::afterIntroScroll() {
    showGuide();
}

// --- taking, moving and putting down a tool ---------------------------------------------------

void SprayForm::onTouchListItem(ListItemNode* entry, int phase) {
    // tool_ is missing when the layout has no Panel_Content; this one check covers takeTool,
    // moveTool and putToolDown, which use it unchecked.
    if (!entry || !entry->getTouchWidget() || !tool_) return;
    switch (phase) {
        case ListItemNode::TOUCH_BEGAN:
            takeTool(entry);
            break;
        case ListItemNode::TOUCH_MOVED:
            moveTool(entry);
            break;
        case ListItemNode::TOUCH_ENDED:
            putToolDown();
            break;
        default:
            break;
    }
}

void SprayForm::takeTool(ListItemNode* entry) {
    tool_->setData(entry->getPropData());
    tool_->setVisible(true);
    // A set ClickEnabled means that a tap gun is parked on a spot and stays there when the finger
    // lifts; a fresh drag clears it, so putToolDown will send the tool home.
    tool_->ClickEnabled = false;
    tool_->stopAllActions();
    if (e2d::Node* parent = tool_->parent())
        tool_->setPosition(parent->toLocal(entry->getTouchWidget()->touchStartPoint()));
    // The start of the drag becomes the home position, so sendToolHome returns the tool to the
    // entry it came from.
    saveWidgetPosition(tool_);
    const Props* prop = tool_->getData();
    if (prop && prop->getPType() == STEP_GUNS) {
        tool_->playTouchAni(true, true);
        sounds()->playSound(SoundId::kWater, true, true);
    } else {
        tool_->playTouchAni(false, false);
    }
    hideGuide();
    ButtonAction(entry->getTouchWidget());
}

void SprayForm::moveTool(ListItemNode* entry) {
    hideGuide();
    // The grip offset shifts the tool away from the finger; the hit tests use the tool's own
    // position, so they include the offset.
    if (e2d::Node* parent = tool_->parent())
        tool_->setPosition(parent->toLocal(entry->getTouchWidget()->touchMovePoint()) +
                           e2d::Vec2(kToolGripX, kToolGripY));
    const Props* prop = tool_->getData();
    if (!prop) return;
    switch (prop->getPType()) {
        case STEP_GUNS:
            onTouchMoveWaterGun();
            break;
        case STEP_WIPING:
            onTouchMoveMobu();
            break;
        case STEP_POLISH:
            onTouchMoveLight();
            break;
        default:
            break;
    }
}

void SprayForm::putToolDown() {
    if (!tool_->ClickEnabled) {
        if (busy_) {
            // A pass let go half-way stays where it is.
            busy_ = false;
            if (carPicture_) {
                for (e2d::Node* spot : carPicture_->getDirtys()) {
                    // The spray gun's final callback runs on the spot and the rag's on the water,
                    // so stopping both cancels it; that is why busy_ is cleared here.
                    spot->stopAllActions();
                    e2d::Node* w = water(spot);
                    if (!w) continue;
                    w->stopAllActions();
                    // A rag lifted when the last water already reads 0 has dried the spot; left
                    // dirty, no rag would ever catch it again.
                    if (phase_ == STEP_WIPING && w->opacity() == 0) dryOut(spot, w);
                }
            }
        }
        sounds()->stopSound();
        tool_->playTouchAni(false, false);
        sendToolHome(true);
    }
    // A step whose spots were already clean is done once its tool is put down.
    const Props* prop = tool_->getData();
    // stepDone raises phase_, so the done flags keep a step already finished by the spray or rag
    // callback from being finished again here.
    const int step = prop ? prop->getPType() : 0;
    if (step == STEP_WIPING && !wipingDone_ && checkFinishWaterGun()) {
        wipingDone_ = true;
        stepDone(1);
    } else if (step == STEP_GUNS && !gunsDone_ && checkFinishWaterGun()) {
        gunsDone_ = true;
        sounds()->stopSound();
        stepDone(0);
    }
}

// Serves the rags as well as the guns; a placed polisher does not work on spots, so it cannot
// pass. With no car picture nothing is left to clean, and the step counts as done.
bool SprayForm::checkFinishWaterGun() const {
    const Props* prop = tool_ ? tool_->getData() : nullptr;
    if (!prop) return false;
    const int kind = prop->getOperatePType();
    if (kind != TAP_GUN && kind != SPRAY_GUN && kind != RUBBING) return false;
    return !carPicture_ || carPicture_->getDirtys().empty();
}

// --- the spots --------------------------------------------------------------------------------

e2d::Node* SprayForm::water(e2d::Node* spot) const {
    return carPicture_ ? carPicture_->getWater(spot) : nullptr;
}

// Returns the first dirty spot in list order that contains the tool's point and whose water passes
// the test: guns ask for less than full, rags for anything but 0. The box gains half a unit on
// each side, so a range of 40 to 140 becomes 39.5 to 140.5. Spots without water are skipped.
template <class WaterTest>
e2d::Node* SprayForm::spotUnderTool(WaterTest test) const {
    if (!carPicture_ || !tool_) return nullptr;
    const e2d::Vec2 at = tools()->toWorldPoint(tool_);
    for (e2d::Node* spot : carPicture_->getDirtys()) {
        e2d::Node* w = water(spot);
        if (!w || !test(w->opacity())) continue;
        e2d::Rect box = tools()->toWorldRect(spot);
        // A snapped gun sits on the spot's right edge; keep it inside against rounding.
        box.origin = box.origin + e2d::Vec2(-0.5f, -0.5f);
        box.size = e2d::Size(box.size.width + 1, box.size.height + 1);
        if (box.contains(at)) return spot;
    }
    return nullptr;
}

void SprayForm::onTouchMoveWaterGun() {
    const Props* prop = tool_->getData();
    if (!prop) return;
    const auto notFull = [](int opacity) { return opacity < kFullWater; };

    if (prop->getOperatePType() == TAP_GUN) {
        e2d::Node* spot = spotUnderTool(notFull);
        if (!spot) return;
        // The gun snaps onto the spot and waits there for taps.
        const e2d::Vec2 at = tools()->toWorldPoint(spot);
        // Adds half the scaled width to the right: a spot 100 wide at scale 0.8 shifts the gun by
        // 40.
        tool_->setPosition(tool_->parent()->toLocal(at) +
                           e2d::Vec2(0.5f * spot->contentSize().width * spot->scaleX(), 0));
        tool_->ClickEnabled = true;
        // Locks the list while the gun is parked, so no other entry can take over the shared tool;
        // onTapTool unlocks it when the spot is full.
        setEntriesTouchEnabled(false);
        showGuide();
        return;
    }
    if (prop->getOperatePType() != SPRAY_GUN || busy_) return;
    e2d::Node* spot = spotUnderTool(notFull);
    if (!spot) return;
    e2d::Node* w = water(spot);
    busy_ = true;
    w->stopAllActions();
    spot->stopAllActions();
    const int target = std::min(kFullWater, w->opacity() + waterPerPass(prop->getSustain()));
    w->runAction(e2d::FadeTo::create(kPassTime, static_cast<uint8_t>(target)));
    // The dirt fades to the complement of the water, so a spot at 60 percent water keeps 40
    // percent dirt.
    spot->runAction(
        e2d::Sequence::create({e2d::FadeTo::create(kPassTime, static_cast<uint8_t>(kFullWater - target)),
                               e2d::Call::create([this, spot, w, target] {
                                   // The two fades run on separate nodes, so the water may not
                                   // have arrived when this runs; it is set to its exact target.
                                   w->stopAllActions();
                                   w->setOpacity(static_cast<uint8_t>(target));
                                   if (target >= kFullWater) {
                                       spot->setTag(0);
                                       spot->setOpacity(0);
                                       carPicture_->showWaterAnimation();
                                   }
                                   busy_ = false;
                                   if (!carPicture_->getDirtys().empty()) return;
                                   gunsDone_ = true;
                                   sounds()->stopSound();
                                   tool_->playTouchAni(false, false);
                                   sendToolHome(false);
                                   hideGuide();
                                   stepDone(0);
                               })}));
}

void SprayForm::onTapTool() {
    hideGuide();
    const Props* prop = tool_->getData();
    if (!prop || prop->getPType() == 0 || prop->getOperatePType() != TAP_GUN) return;
    e2d::Node* spot = spotUnderTool([](int opacity) { return opacity < kFullWater; });
    if (!spot) return;
    e2d::Node* w = water(spot);
    const int target = std::min(kFullWater, w->opacity() + waterPerPass(prop->getSustain()));
    w->stopAllActions();
    // Blocks a second tap during the pass; the callback allows tapping again only while the spot
    // still needs water.
    tool_->ClickEnabled = false;
    tool_->playTouchAni(true, false);
    sounds()->playSound(SoundId::kWater, true, true);
    w->runAction(e2d::Sequence::create({e2d::FadeTo::create(kPassTime, static_cast<uint8_t>(target)),
                                        e2d::Call::create([this, spot, target] {
                                            sounds()->stopSound();
                                            if (target >= kFullWater) {
                                                carPicture_->showWaterAnimation();
                                                spot->setTag(0);
                                                tool_->ClickEnabled = false;
                                                sendToolHome(true);
                                                if (carPicture_->getDirtys().empty()) stepDone(0);
                                                // Comes after stepDone, so it also reaches the
                                                // entries that stepDone has just listed for the next
                                                // step.
                                                setEntriesTouchEnabled(true);
                                            } else {
                                                tool_->ClickEnabled = true;
                                            }
                                            tool_->playTouchAni(false, false);
                                        })}));
}

void SprayForm::onTouchMoveMobu() {
    const Props* prop = tool_->getData();
    if (!prop || prop->getOperatePType() != RUBBING || busy_) return;
    e2d::Node* spot = spotUnderTool([](int opacity) { return opacity != 0; });
    if (!spot) return;
    e2d::Node* w = water(spot);
    busy_ = true;
    // The last partial step is cut to 0: if the step were 50, water at 120 would go to 70, 20 and
    // 0.
    const int target = w->opacity() >= kWipeStep + 1 ? w->opacity() - kWipeStep : 0;
    sounds()->playSound(SoundId::kRag, false, false);
    // The time of a pass grows with sustain and with the share of water a step removes: sustain 2
    // and a step of one fifth give 2 x 0.2 x 0.7 = 0.28 s. A negative sustain counts as 0.
    const float seconds = std::max(0, prop->getSustain()) * static_cast<float>(kWipeStep) * 0.7f /
                          static_cast<float>(kFullWater);
    w->runAction(e2d::Sequence::create({e2d::FadeTo::create(seconds, static_cast<uint8_t>(target)),
                                        e2d::Call::create([this, spot, w, target] {
                                            busy_ = false;
                                            if (target > 0) {
                                                w->stopAllActions();
                                            } else {
                                                dryOut(spot, w);
                                            }
                                            if (!carPicture_->getDirtys().empty()) return;
                                            wipingDone_ = true;
                                            hideGuide();
                                            // No hint after the trip home, because initDatas
                                            // schedules its own for the next step.
                                            sendToolHome(false);
                                            stepDone(1);
                                        })}));
}

// Ends a spot both after its last rub and from putToolDown, when the rag was lifted just before
// the callback. The tag of 0 is what takes it out of the dirty spots.
void SprayForm::dryOut(e2d::Node* spot, e2d::Node* w) {
    spot->setOpacity(0);
    w->setOpacity(0);
    spot->setTag(0);
    showSparkle(w);
    playLater(SoundId::kSparkle, kSparkleSoundDelay);
}

// --- the polish -------------------------------------------------------------------------------

void SprayForm::onTouchMoveLight() {
    const Props* prop = tool_->getData();
    if (!prop || busy_ || polishDone_ || !carPicture_) return;
    e2d::Node* car = carPicture_->getCollisionWidget();
    if (!car) return;
    const e2d::Rect area = tools()->toWorldRect(car);
    if (!area.contains(tools()->toWorldPoint(tool_))) return;
    const int kind = prop->getOperatePType();
    if (kind == RUBBING) {
        // Starts a short burst: updatePercentBar stops it after kRubFrames updates, and a later
        // move must start the next, so the child has to keep rubbing.
        busy_ = true;
        tool_->playTouchAni(true, true);
        sounds()->playSound(SoundId::kPolish, true, true);
        schedule([this](float dt) { updatePercentBar(dt); }, 0, kPolishKey);
    } else if (kind == PLACED_POLISHER) {
        sounds()->playSound(SoundId::kPolish, true, true);
        setEntriesTouchEnabled(false);
        // Set down in the middle of the car, where it works alone.
        tool_->setPosition(tool_->parent()->toLocal(e2d::Vec2(area.midX(), area.midY())));
        busy_ = true;
        tool_->playTouchAni(true, true);
        schedule([this](float dt) { updatePercentBar(dt); }, 0, kPolishKey);
    }
}

void SprayForm::updatePercentBar(float dt) {
    const Props* prop = tool_ ? tool_->getData() : nullptr;
    const int sustain = prop ? prop->getSustain() : 0;
    const int kind = prop ? prop->getOperatePType() : 0;
    ++polishFrames_;
    // The bar keeps its value between bursts and is capped at 100. Sustain 4 with dt 0.02 adds 0.5
    // per update; a tool without a positive sustain fills it at once.
    polishPercent_ = std::min(100.0f, sustain > 0 ? polishPercent_ + polishPerSecond(sustain) * dt : 100.0f);
    if (loadingBar_) loadingBar_->setPercent(polishPercent_);
    const float percent = polishPercent_;

    // A rub goes on until update number kRubFrames or a full bar, a placed polisher until the bar
    // is full; a tool of another kind stops at once.
    const bool goesOn = kind == RUBBING ? polishFrames_ <= kRubFrames - 1 && percent < 100
                                        : kind == PLACED_POLISHER && percent < 100;
    if (goesOn) return;
    sounds()->stopSound();
    unschedule(kPolishKey);
    polishFrames_ = 0;
    busy_ = false;
    if (percent < 100) return;
    hideGuide();
    finishService(2);
    carPicture_->showLight();
    sendToolHome(false);
    tool_->playTouchAni(false, false);
    resetDatas();
    playLater(SoundId::kStepDone, kStepSoundDelay);
}

// --- the steps --------------------------------------------------------------------------------

void SprayForm::stepDone(int k) {
    finishService(k);
    resetDatas();
    playLater(SoundId::kStepDone, kStepSoundDelay);
}

void SprayForm::resetDatas() {
    // phase_ goes up before initDatas, which reads it to choose the tools. resetDirtys then
    // prepares the spots again, since the finished step has set their tags to 0.
    if (phase_ == STEP_GUNS || phase_ == STEP_WIPING) {
        ++phase_;
        choiceItems_.clear();
        initDatas();
        if (carPicture_) carPicture_->resetDirtys();
        if (phase_ == STEP_POLISH) {
            if (percentPanel_) percentPanel_->setVisible(true);
            polishPercent_ = 0;
            if (loadingBar_) loadingBar_->setPercent(0);
        }
        return;
    }
    polishDone_ = true;
    hideGuide();
    setEntriesTouchEnabled(false);
    showNextButton();
}

void SprayForm::sendToolHome(bool guideAfter) {
    restoreWidgetPosition(tool_, kToolHomeTime);
    // Hides the tool when the trip is over. The delay is given to tool_, whose actions takeTool
    // stops before a new drag.
    delayExecute(tool_, kToolHomeTime, [this, guideAfter] {
        tool_->setVisible(false);
        if (guideAfter) showGuide();
    });
}

void SprayForm::playLater(int sound, float seconds) {
    delayExecute(this, seconds, [sound] { SoundManage::getInstance()->playSound(sound, false, false); });
}

// --- the hint ---------------------------------------------------------------------------------

void SprayForm::onScheduleGuide() {
    e2d::Vec2 from;
    // Slides start at the first entry, so an empty list gives no hint.
    if (!firstEntryPoint(from)) return;
    if (phase_ == STEP_GUNS) {
        // A parked gun waits for taps, so the hint shows a tap on it instead of a drag from the
        // list.
        if (tool_ && tool_->ClickEnabled) {
            guideClick(tools()->toWorldPoint(tool_));
            return;
        }
        if (!carPicture_) return;
        for (e2d::Node* spot : carPicture_->getDirtys()) {
            if (opacityOf(water(spot)) < kFullWater) {
                guideSlide(from, tools()->toWorldPoint(spot));
                return;
            }
        }
    } else if (phase_ == STEP_WIPING) {
        if (!carPicture_) return;
        for (e2d::Node* spot : carPicture_->getDirtys()) {
            if (spot->opacity() != 0) {
                guideSlide(from, tools()->toWorldPoint(spot));
                return;
            }
        }
    } else if (carPicture_) {
        guideSlide(from, tools()->toWorldPoint(carPicture_));
    }
}
