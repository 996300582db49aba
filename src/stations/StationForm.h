#pragma once
// What the six station screens (windows 8 to 13) share: how a station is made and unmade, the
// choice list with its intro scroll and arrows, the first-time hint, the drag tool of the cleaning
// stations, the sparkle of a cleaned object, marking a service done, the end through the bill, and
// the answer to a finished rewarded video. Each station adds only its own steps.
//
// - Construction listens for rewarded videos and "ENotify_Refresh"; destruction stops both and
//   asks for the textures nothing uses any more to be released 0.02 s later.
// - Every delay and per-frame step is an action or a schedule of the form or one of its elements,
//   so leaving the station drops them all.
// - The hints show only while the station's saved guide flag is set; openBill alone clears it.

#include <functional>
#include <string>
#include <vector>

#include "core/SaveMapping.h"
#include "engine/base/Geometry.h"
#include "engine/ui/ListView.h"
#include "ui/EItemType.h"
#include "ui/Form.h"

class CarRender;
class ListItemNode;
class NavMenuForm;
class PropNode;
class Props;

namespace e2d {
class Action;
}

class StationForm : public Form {
  public:
    static constexpr const char* kNavVideoKey = "Video_Reward";
    static constexpr const char* kSparkleLight = "particle/effect_wancheng_light.plist";
    static constexpr const char* kSparkleStar = "particle/effect_wancheng_star.plist";
    static constexpr const char* kGuideKey = "StationForm::guide";
    static constexpr const char* kScrollKey = "StationForm::scrollList";
    static constexpr int kSparkleZ = 100;
    // The intro scroll: the list starts at its bottom and rises this much every frame.
    static constexpr float kScrollStep = 1.5f;
    // More entries than this make the list scrollable by hand.
    static constexpr std::size_t kEntriesWithoutScroll = 3;
    static constexpr float kCellSize = 100;
    static constexpr float kVideoRewardDelay = 0.5f;
    // The drag tool: the finger holds it from below right; it rests off the right edge.
    static constexpr float kToolGripX = -50;
    static constexpr float kToolGripY = 50;
    static constexpr float kToolHomeTime = 0.2f;

    ~StationForm() override;

    bool init() override;
    // The list entries take their lock state again (an unlocked item loses its badge).
    void refresh(e2d::Object* sender) override;
    // The unlock of the item whose video was watched, and 0.5 s later its reward pop-up.
    void finishVideoWatch(const std::string& key) override;

    // The station's hint after its delay, while the guide flag is set and no drag tool is held.
    void showGuide();
    // The hint is hidden and a pending one cancelled.
    void hideGuide();
    // Marks service k of the current station done and records it for the bill.
    void finishService(int k);
    // The Next button's action: the guide flag cleared and the bill opened.
    void openBill();
    // Next shown with openBill as its action. The menu keeps the action after the station is
    // gone, so it finds the station by its window and does nothing once it has left.
    void showNextButton();
    // The two particle effects at the element's place, over the station.
    void showSparkle(e2d::Node* element);

    // The intro scroll, every frame from creation until the list has reached its top.
    void scrollList(float dt);
    void onTouchScrollCallback(e2d::ui::ListView* list, e2d::ui::ScrollEvent event);

    // The guide flag and hint delay of a station window.
    static SAVE_ID guideFlagOf(int windowId);
    static float hintDelayOf(int windowId);

    // What the station holds, for its readers and the tests.
    e2d::Node* root() const { return root_; }
    e2d::Node* content() const { return content_; }
    e2d::ui::ListView* choiceList() const { return choiceList_; }
    e2d::Node* arrowUp() const { return arrowUp_; }
    e2d::Node* arrowDown() const { return arrowDown_; }
    CarRender* carPicture() const { return carPicture_; }
    PropNode* tool() const { return tool_; }
    float scrollPercent() const { return scrollPercent_; }
    bool isGuidePending() const;
    std::vector<ListItemNode*> entries() const;
    int phase() const { return phase_; }
    bool isBusy() const { return busy_; }
    bool isDragging() const { return dragging_; }

  protected:
    explicit StationForm(WINDOW_ID id);

    virtual void createUI() = 0;
    // The station's own hint, run once by showGuide's timer.
    virtual void onScheduleGuide() = 0;
    // The record a video key unlocks: its picture and message, false when the key names none.
    virtual bool videoItem(const std::string& key, std::string& picture, int& msgId) const;
    // What the intro scroll's end does next (the decoration lists wait 0.5 s).
    virtual void afterIntroScroll();

    // --- building a list station ---
    // The layout added to the form; false (logged) when it cannot be built.
    bool loadLayout(const char* path);
    e2d::Node* find(const char* name) const;
    // "Img_Bg" centred across and scaled to the window.
    void layoutBackground();
    // The car picture of the hall car at the centre of the panel (none when it cannot be built).
    void buildCarPicture(e2d::Node* panel);
    // "ListView_Prop" without scroll bar or hand scrolling, its scroll events to the arrows, both
    // arrows hidden.
    void setUpChoiceList();
    // The list emptied and filled with one entry per id, each set up by the station.
    void fillChoiceList(EItemType type, const std::vector<int>& ids,
                        const std::function<void(ListItemNode*)>& setUp);
    void setEntriesTouchEnabled(bool on);
    // The intro scroll from the bottom, every frame.
    void startIntroScroll();
    // The screen point of the overlay's hint (null overlay: no hint).
    void guideClick(e2d::Vec2 point);
    void guideSlide(e2d::Vec2 from, e2d::Vec2 to);
    // The navigation menu of the running game scene (null outside it).
    static NavMenuForm* navMenu();
    // The screen point a list hint starts from: the first entry, or none.
    bool firstEntryPoint(e2d::Vec2& point) const;

    // --- the drag tool of the cleaning stations ---
    // The parked tool in "Panel_Content" (z 5), whose touches go to onTouchPropCallBack.
    void createDragTool();
    // The tool of the phase comes home in 0.2 s and the content takes touches again.
    void startToolPhase(Props* tool);
    // The tool record of a phase; a missing one is logged and the phase has no tool to play.
    Props* phaseTool(int propId) const;
    // Touches of "Panel_Content": the grab, the drag (onToolMoved after each move) and the
    // release of the tool, which stops its sound and brings it home.
    virtual void onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type);
    virtual void onToolMoved() {}
    // The screen point lies on the tool's collision panel.
    bool toolHolds(e2d::Vec2 point) const;
    // The tool where the finger holding it is (it rides up and left of the finger).
    void toolFollows(e2d::Vec2 point);
    // The pass test: every object is stopped, and the first under the tool (with a tag of 1 or
    // more when needsTag) runs pass, then end, while Busy is set. False when none started.
    bool startPassUnderTool(const std::vector<e2d::Node*>& objects, bool needsTag,
                            const std::function<e2d::Action*(e2d::Node*)>& pass,
                            const std::function<void(e2d::Node*)>& end);
    // None of the objects is still to do (tag 1 or more).
    static bool noneLeft(const std::vector<e2d::Node*>& objects);
    // The phase's service marked done, the station's sounds (onPhaseComplete), the tool home and
    // off the screen again, then beginNextPhase. A finger still holding the tool has its touch
    // ended here, since the content stops taking touches.
    void phaseComplete();
    virtual void onPhaseComplete() {}
    virtual void beginNextPhase() {}
    // The end of a touch that the phase's end cut short: the next hint.
    virtual void onTouchEndedByPhase() { showGuide(); }
    // Off the right edge, where the tool waits between phases.
    e2d::Vec2 toolParking() const;

    e2d::Node* root_ = nullptr;
    e2d::Node* content_ = nullptr;
    e2d::ui::ListView* choiceList_ = nullptr;
    e2d::Node* arrowUp_ = nullptr;
    e2d::Node* arrowDown_ = nullptr;
    PropNode* tool_ = nullptr;
    CarRender* carPicture_ = nullptr;
    float scrollPercent_ = 100;
    int phase_ = 1;
    bool busy_ = false;
    bool dragging_ = false;

  private:
    const SAVE_ID guideFlag_;
    const float hintDelay_;
};
