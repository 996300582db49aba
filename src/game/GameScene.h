#pragma once
// The one scene of a visit to the game: the hall or a station in the content slot, the hint
// overlay and the navigation menu over it, and every pop-up above those. Made when the title's
// start button is pressed and kept until the title comes back.
//
// Layers, back to front: a colour background (-1), the content (1), the hint overlay (2, or 202
// while the first-time guide runs, so it lies above the menu and the pop-ups), the menu (3) and the
// pop-ups (10). The hall is made once and kept across station visits; a station form is made for
// each visit, behind the 2 s loading screen, and destroyed when the scene switches away.
//
// showWinForm is the one way the content changes. Only the windows that have a screen (7 the hall,
// 8..13 the stations) are taken; any other id is logged and changes nothing.

#include "engine/base/Object.h"
#include "engine/scene/Scene.h"
#include "ui/ScreenHost.h"

class Form;
class HallForm;
class NavMenuForm;
class UIGuideForm;

class GameScene : public e2d::Scene, public ScreenHost {
  public:
    static constexpr int kContentZ = 1;
    static constexpr int kGuideZ = 2;
    static constexpr int kGuideZDuringFirstGuide = 202;
    static constexpr int kNavZ = 3;
    static constexpr int kPopUpZ = 10;

    // A built scene showing the hall (autoreleased), or null when the scene itself cannot be built.
    static GameScene* scene();
    ~GameScene() override;

    bool init() override;

    // Switches the content to the screen of the window: the hall at once, a station behind the
    // loading screen.
    void showWinForm(int windowId) override;
    // Builds and shows the screen of the current window; the loading screen calls it when its wait
    // is over.
    void finishLoading();
    NavMenuForm* getNavForm() const override { return navForm_; }
    // The window shown or being loaded; -1 before the first switch.
    int getCurrentForm() const override { return currentForm_; }

    // What the scene holds, for its readers and the tests.
    HallForm* hall() const { return keptHall_.get(); }
    Form* contentForm() const { return contentForm_.get(); }
    UIGuideForm* guideForm() const { return guideForm_; }

  protected:
    GameScene() = default;

  private:
    // The station form of a window, built and initialised; null while that station has no screen.
    static Form* createStationForm(int windowId);
    void putGuideAtItsZ();

    int currentForm_ = -1;
    e2d::Ref<HallForm> keptHall_;
    // Held while it is the content, so a screen that removed itself is never read after its end.
    e2d::Ref<Form> contentForm_;
    NavMenuForm* navForm_ = nullptr;
    UIGuideForm* guideForm_ = nullptr;
};
