/*
 * Steps through three cleaning phases: showProp brings in the tool for phase_, the touch handlers
 * work with it, and the end of a phase moves phase_ on and calls showProp again. The tag of a
 * cloud, trash item or smudge is the shared record of what is left: placeObjects sets it to 1,
 * cleaning sets it to 0, and the phase ends and the hint read it. Dust and smudges go through
 * startPassUnderTool, with busy_ holding back further passes, while trash items have their own
 * touch handler and fall into the bin by actions.
 */
#include "stations/InsideCleanForm.h"

#include <string>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/Player.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Car.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "game/CarArmature.h"
#include "ui/PropNode.h"

namespace {

// Phases count from 1 but services from 0, which is why trashPhaseComplete finishes service
// PHASE_TRASH - 1.
enum Phase { PHASE_DUST = 1, PHASE_TRASH = 2, PHASE_SMUDGES = 3 };

// Trash lies above the bin while it is dragged in.
constexpr int kTrashOverBinZ = 6;

GTools* tools() {
    return GTools::getInstance();
}

SoundManage* sounds() {
    return SoundManage::getInstance();
}

void play(int sound) {
    sounds()->playSound(sound, false, false);
}

std::string numbered(const char* stem, std::size_t i) {
    return stem + std::to_string(i);
}

// Entry i - 1 of the car's list, when it has one.
void placeAt(e2d::Node* node, const std::vector<e2d::Vec2>& points, std::size_t i) {
    // Names count from 1 and the table from 0, so item 3 takes points[2]; with only two points in
    // the table it stays where the layout has it.
    if (i >= 1 && i <= points.size()) node->setPosition(points[i - 1]);
}

const ::Car* currentCarRecord() {
    const CarArmature* car = Player::getInstance()->CurrentCar;
    return car ? car->Car : nullptr;
}

}  // namespace

InsideCleanForm::InsideCleanForm() : StationForm(WINDOW_ID_INSIDE_CLEAN) {}

InsideCleanForm* InsideCleanForm::create() {
    auto* form = new InsideCleanForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

int InsideCleanForm::rubTarget(int opacity) {
    // Stopping at 0 keeps the cast to an 8-bit opacity in onCleanRag from wrapping round. A smudge
    // at 255 goes to 205, 155, 105, 55 and 5, so the fifth rub removes it; one at 50 goes straight
    // to 0.
    return opacity > kRubStep ? opacity - kRubStep : 0;
}

// --- building ---------------------------------------------------------------------------------

void InsideCleanForm::createUI() {
    if (!loadLayout(LayoutFile::kInsideClean)) return;
    content_ = find("Panel_Content");
    tools()->autoLayoutNode(find("Img_Bg"), 6, 2);
    // The codes keep the picture's height, which falls short of a squarer window than the design.
    tools()->coverWindow(find("Img_Bg"));
    tools()->autoLayoutNode(find("Img_Car"), 6, 2);
    dustPanel_ = find("Panel_Dust");
    trashPanel_ = find("Panel_Trust");
    smudgePanel_ = find("Panel_Rag");
    for (e2d::Node* panel : {dustPanel_, trashPanel_, smudgePanel_}) tools()->autoLayoutNode(panel, 5);
    particlePanel_ = dustPanel_ ? getChildWidgetByName(dustPanel_, "Panel_Particle") : nullptr;
    if (dustPanel_ && !particlePanel_)
        e2d::logError("InsideCleanForm: Panel_Dust has no Panel_Particle; no dust");
    placeObjects();
    createDragTool();
    delayExecute(this, kToolInDelay, [this] { showProp(); });
}

void InsideCleanForm::placeObjects() {
    const ::Car* car = currentCarRecord();
    if (!car)
        e2d::log("InsideCleanForm: no car model; the dust, trash and smudges stay where the layout has them");
    const std::vector<e2d::Vec2> none;

    // The child count is the highest number tried: with five children, Particle_1 to Particle_5
    // are looked up, and a number without a node is skipped.
    const std::size_t clouds = particlePanel_ ? particlePanel_->childCount() : 0;
    const std::vector<e2d::Vec2> dust = car ? car->getDustPos() : none;
    for (std::size_t i = 1; i <= clouds; ++i) {
        e2d::Node* cloud = getChildWidgetByName(particlePanel_, numbered("Particle_", i));
        if (!cloud) continue;
        cloud->setTag(1);
        placeAt(cloud, dust, i);
    }

    const std::size_t trash = trashPanel_ ? trashPanel_->childCount() : 0;
    const std::vector<e2d::Vec2> trashPos = car ? car->getTrashPos() : none;
    for (std::size_t i = 1; i <= trash; ++i) {
        auto* item =
            dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(trashPanel_, numbered("Img_Trust", i)));
        if (!item) continue;
        item->setTag(1);
        placeAt(item, trashPos, i);
        // Saved after placeAt, so that trash let go outside the bin returns to the car's spot for
        // it and not to the layout's.
        saveWidgetPosition(item);
        // Trash cannot be picked up during the dust phase; bringBin turns the touches on once the
        // bin has been sent in.
        item->setTouchEnabled(false);
        item->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) { onTouchTrustCallBack(w, type); });
        trashItems_.push_back(item);
    }

    const std::size_t smudges = smudgePanel_ ? smudgePanel_->childCount() : 0;
    const std::vector<e2d::Vec2> smudgePos = car ? car->getBesmirchPos() : none;
    for (std::size_t i = 1; i <= smudges; ++i) {
        e2d::Node* smudge = getChildWidgetByName(smudgePanel_, numbered("Img_Rag", i));
        if (!smudge) continue;
        smudge->setTag(1);
        placeAt(smudge, smudgePos, i);
        smudges_.push_back(smudge);
    }
}

std::vector<e2d::Node*> InsideCleanForm::dustClouds() const {
    // Clouds already swept away are still in the result, hidden and with tag 0, so callers have to
    // look at the tag.
    std::vector<e2d::Node*> clouds;
    const std::size_t count = particlePanel_ ? particlePanel_->childCount() : 0;
    for (std::size_t i = 1; i <= count; ++i)
        if (e2d::Node* cloud = getChildWidgetByName(particlePanel_, numbered("Particle_", i)))
            clouds.push_back(cloud);
    return clouds;
}

// --- bringing the tools in --------------------------------------------------------------------

void InsideCleanForm::showProp() {
    if (!tool_) return;
    tool_->setPosition(toolParking());
    // onCleanDust and onCleanRag return at once while busy_ is set, so a flag left from the last
    // phase would block this one.
    busy_ = false;
    switch (phase_) {
        case PHASE_DUST:
            startToolPhase(phaseTool(kDusterId));
            showGuideLater();
            break;
        case PHASE_TRASH:
            bringBin();
            break;
        case PHASE_SMUDGES:
            startToolPhase(phaseTool(kRagId));
            showGuideLater();
            break;
        default:
            break;
    }
}

void InsideCleanForm::bringBin() {
    // Without its record there is no bin to throw the trash into.
    Props* bin = phaseTool(kBinId);
    if (bin) tool_->setData(bin);
    tool_->setVisible(bin != nullptr);
    if (trashPanel_) trashPanel_->setZOrder(kTrashOverBinZ);
    restoreWidgetPosition(tool_, kToolHomeTime);
    delayExecute(this, kToolInDelay, [this] {
        // Apart from this, only the landing of an item in binTrash ends the phase, so a car
        // without trash would stay in it for good.
        if (!trashLeft()) {
            // Nothing to bin: the bin has come and goes again.
            e2d::log("InsideCleanForm: the interior has no trash; the trash is done at once");
            trashPhaseComplete();
            return;
        }
        tool_->playTouchAni(true, false);
        for (e2d::ui::Widget* item : trashItems_)
            if (item->tag() >= 1) item->setTouchEnabled(true);
        showGuide();
    });
}

void InsideCleanForm::showGuideLater() {
    delayExecute(this, kGuideAfterRelease, [this] { showGuide(); });
}

// --- the duster and the rag -------------------------------------------------------------------

void InsideCleanForm::onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    if (!tool_ || !sender) return;
    // The moves and the end of any other finger are as ignored as its start.
    if (type != e2d::ui::TouchEventType::BEGAN && sender->touchId() != latchedFinger_) return;
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN:
            if (touchLatched_) return;
            // The latch is set before the test for the tool: a finger that misses the tool still
            // keeps the others out until it lifts, but its own moves do nothing because dragging_
            // stays false.
            touchLatched_ = true;
            latchedFinger_ = sender->touchId();
            hideGuide();
            if (!toolHolds(sender->touchStartPoint())) return;
            dragging_ = true;
            // The duster sounds for the whole drag; the rag gets its sound rub by rub in
            // onCleanRag.
            if (phase_ == PHASE_DUST) {
                sounds()->playSound(SoundId::kDuster, true, true);
                tool_->playTouchAni(true, true);
            }
            break;
        case e2d::ui::TouchEventType::MOVED:
            if (!dragging_) return;
            toolFollows(sender->touchMovePoint());
            if (phase_ == PHASE_DUST) onCleanDust();
            if (phase_ == PHASE_SMUDGES) onCleanRag();
            break;
        case e2d::ui::TouchEventType::ENDED:
        case e2d::ui::TouchEventType::CANCELED:
            // The latch is cleared before the dragging_ test, so a touch that never held the tool
            // frees the station for the next finger too.
            busy_ = false;
            touchLatched_ = false;
            latchedFinger_ = kNoFinger;
            if (!dragging_) return;
            sounds()->stopSound();
            dragging_ = false;
            tool_->playTouchAni(false, false);
            if (phase_ == PHASE_SMUDGES) tool_->stopAllActions();
            restoreWidgetPosition(tool_, kToolHomeTime);
            showGuideLater();
            break;
    }
}

void InsideCleanForm::onTouchEndedByPhase() {
    // Does what the end of a touch does for the latch. While touchLatched_ is set, every new touch
    // is ignored, so leaving it set would lock the tool of the next phase.
    busy_ = false;
    touchLatched_ = false;
    latchedFinger_ = kNoFinger;
    showGuideLater();
}

void InsideCleanForm::onCleanDust() {
    if (busy_) return;
    const std::vector<e2d::Node*> clouds = dustClouds();
    // The shrink is relative to the present scale: a cloud at scale 1 ends at 0.2 and is gone,
    // while one at scale 3 ends at 0.6, stays, and needs a second pass to reach 0.12.
    startPassUnderTool(
        clouds, true, [](e2d::Node*) { return e2d::ScaleBy::create(kDustPassTime, kDustShrink); },
        [this](e2d::Node* cloud) {
            if (cloud->scaleX() >= kDustGoneScale) return;
            showSparkle(cloud);
            play(SoundId::kSparkle);
            cloud->setTag(0);
            cloud->setVisible(false);
        });
    // The callback that removes a cloud does not end the phase. That happens here, on a move that
    // finds no pass running and no cloud left.
    if (!busy_ && noneLeft(clouds)) phaseComplete();
}

void InsideCleanForm::onCleanRag() {
    if (busy_) return;
    startPassUnderTool(
        smudges_, false,
        [](e2d::Node* smudge) -> e2d::Action* {
            const int target = rubTarget(smudge->opacity());
            // Started with each rub and stopped in the callback below when the rub is over, so the
            // rag is silent between rubs.
            sounds()->playSound(SoundId::kRag, true, true);
            return e2d::FadeTo::create(kRubTime, static_cast<std::uint8_t>(target));
        },
        [this](e2d::Node* smudge) {
            sounds()->stopSound();
            // A smudge at 69 fades to 19 and is gone; one at 70 stops at 20 and takes another rub.
            // The tag test keeps a smudge that is already gone from sparkling again.
            if (smudge->opacity() > kSmudgeGoneOpacity || smudge->tag() <= 0) return;
            play(SoundId::kSparkle);
            showSparkle(smudge);
            smudge->setTag(0);
            smudge->setOpacity(0);
            smudge->setVisible(false);
        });
    if (!busy_ && noneLeft(smudges_)) phaseComplete();
}

void InsideCleanForm::onPhaseComplete() {
    // The last cloud can go while the finger is still down, before the release would stop the
    // duster's sound.
    if (phase_ == PHASE_DUST) sounds()->stopSound();
    play(SoundId::kSparkle);
    play(SoundId::kStepDone);
}

void InsideCleanForm::beginNextPhase() {
    // There is no branch for the trash, because trashPhaseComplete moves phase_ on by itself once
    // the bin has left.
    if (phase_ == PHASE_DUST) {
        phase_ = PHASE_TRASH;
        showProp();
    } else if (phase_ == PHASE_SMUDGES) {
        showNextButton();
    }
}

// --- the trash --------------------------------------------------------------------------------

bool InsideCleanForm::trashLeft() const {
    for (const e2d::ui::Widget* item : trashItems_)
        if (item->tag() >= 1) return true;
    return false;
}

void InsideCleanForm::onTouchTrustCallBack(e2d::ui::Widget* item, e2d::ui::TouchEventType type) {
    if (!item || !tool_) return;
    e2d::Node* parent = item->parent();
    if (!parent) return;
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN:
            hideGuide();
            play(SoundId::kTrashPick);
            // Touch points are in world space and the item's position is in its panel's space, so
            // each point is converted before use.
            item->setPosition(parent->toLocal(item->touchStartPoint()));
            item->setRotation(kTrashTilt);
            break;
        case e2d::ui::TouchEventType::MOVED: {
            item->setPosition(parent->toLocal(item->touchMovePoint()) + e2d::Vec2(kToolGripX, kToolGripY));
            e2d::Node* mouth = tool_->getCollisionWidget();
            // The trash goes in as soon as its rectangle touches the bin's collision panel during
            // the drag; no release is needed.
            if (mouth && tool_->isVisible() &&
                tools()->toWorldRect(mouth).intersects(tools()->toWorldRect(item)))
                binTrash(item);
            break;
        }
        case e2d::ui::TouchEventType::ENDED:
        case e2d::ui::TouchEventType::CANCELED:
            // An item with tag 0 is already falling or binned, and sending it home would pull it
            // back out.
            if (item->tag() <= 0) return;
            item->setRotation(0);
            restoreWidgetPosition(item, kToolHomeTime);
            break;
    }
}

void InsideCleanForm::binTrash(e2d::ui::Widget* item) {
    // Cleared before the fall starts, so trashLeft and the hint pass over this item while it is
    // still on its way.
    item->setTag(0);
    // Off, the item's touch ends here: its release never comes.
    item->setTouchEnabled(false);
    delayExecute(this, kBinnedSoundDelay, [] { play(SoundId::kTrashBin); });
    // Not tested for null here: the caller must have found the collision widget first, as
    // onTouchTrustCallBack does.
    e2d::Node* collision = tool_->getCollisionWidget();
    // A collision panel 200 high at scale 0.5 puts the landing point 0.4 * 200 * 0.5 = 40 above
    // the tool's point.
    const float mouthUp = kBinMouth * collision->contentSize().height * collision->scaleY();
    const e2d::Vec2 mouth = item->parent()->toLocal(tools()->toWorldPoint(tool_) + e2d::Vec2(0, mouthUp));
    ++trashFalling_;
    item->runAction(e2d::Sequence::create({e2d::Spawn::create({e2d::ScaleTo::create(kIntoBinTime, 0),
                                                               e2d::MoveTo::create(kIntoBinTime, mouth)}),
                                           e2d::Call::create([this, item] {
                                               item->setVisible(false);
                                               --trashFalling_;
                                               // Both tests are needed because falling trash no
                                               // longer counts as left. If the last two items fall
                                               // together, the first to land finds trashFalling_ at
                                               // 1 and only sparkles; the second finds 0 and ends
                                               // the phase.
                                               if (trashLeft() || trashFalling_ > 0) {
                                                   play(SoundId::kSparkle);
                                                   showSparkle(item);
                                                   showGuide();
                                               } else {
                                                   trashPhaseComplete();
                                               }
                                           })}));
}

void InsideCleanForm::trashPhaseComplete() {
    // Reached from the last landing in binTrash or directly from bringBin. It plays the closing
    // sounds and finishes the service itself, without going through onPhaseComplete.
    hideGuide();
    finishService(PHASE_TRASH - 1);
    play(SoundId::kSparkle);
    play(SoundId::kStepDone);
    tool_->playTouchAni(false, false);
    tool_->runAction(
        e2d::Sequence::create({e2d::MoveTo::create(kIntoBinTime, toolParking()), e2d::Call::create([this] {
                                   // The same tool_ node serves as bin and rag, so the phase
                                   // changes only when the bin has reached its parking place;
                                   // showProp then starts the rag from there.
                                   phase_ = PHASE_SMUDGES;
                                   showProp();
                               })}));
}

// --- the hint ---------------------------------------------------------------------------------

void InsideCleanForm::onScheduleGuide() {
    if (!tool_) return;
    const e2d::Vec2 toolPoint = tools()->toWorldPoint(tool_);
    // The hint goes to the first object whose tag is above 0. Dust and smudges are shown from the
    // tool to the object, trash the other way round, from the item to the bin; with nothing left
    // there is no hint.
    if (phase_ == PHASE_DUST) {
        for (e2d::Node* cloud : dustClouds()) {
            cloud->stopAllActions();
            if (cloud->tag() > 0) {
                guideSlide(toolPoint, tools()->toWorldPoint(cloud));
                return;
            }
        }
    } else if (phase_ == PHASE_TRASH) {
        for (e2d::ui::Widget* item : trashItems_) {
            if (item->tag() > 0) {
                guideSlide(tools()->toWorldPoint(item), toolPoint);
                return;
            }
        }
    } else if (phase_ == PHASE_SMUDGES) {
        for (e2d::Node* smudge : smudges_) {
            if (smudge->tag() > 0) {
                guideSlide(toolPoint, tools()->toWorldPoint(smudge));
                return;
            }
        }
    }
}
