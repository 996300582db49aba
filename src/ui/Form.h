#pragma once
// The base of every screen and dialog of the main game: a full-screen layer with a fixed window
// id under which it is registered in UIManager for its whole life.
//
// - Construction registers the form and asks the shell to hide the banner; destruction leaves the
//   registry.
// - While it is in the running scene the form listens for the back key at its scene-graph
//   priority (the form drawn on top hears first) and always consumes it: windows 7..13 post
//   "ENotify_Finish_GoBackMenu", 31, 32, 33 and 35 call closeForm, 0 and 1 ask the shell for its
//   exit prompt, the rest do nothing. Forms that clear enableBackKey_ in their constructor never
//   listen.
// - The animation and delay helpers run as actions of the element they animate, so they stop
//   when it leaves the stage with clean-up and die with it.

#include <functional>
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "ui/FORM_SHOW_SPEED.h"
#include "ui/WINDOW_ID.h"

class Form : public e2d::Layer {
  public:
    using Handler = std::function<void()>;
    using PanelCallback = std::function<void(e2d::Node* panel)>;
    using SubWindowCallback = std::function<void(bool)>;

    ~Form() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    int getWindowId() const { return windowId_; }
    bool isBackKeyEnabled() const { return enableBackKey_; }
    // The back-key listener while the form is on the stage and listens; null otherwise.
    e2d::KeyListener* backKeyListener() const { return backKeyListener_.get(); }

    virtual Form* getOwnerForm() const { return ownerForm_; }
    virtual void setOwnerForm(Form* form) { ownerForm_ = form; }
    // The rewarded-video observer: the reward of the video this form started (if any), then a
    // refresh.
    virtual void watchVideoSuccess(e2d::Object* sender);
    virtual void finishVideoWatch(const std::string& key) {}
    virtual void refresh(e2d::Object* sender) {}
    virtual void closeForm(e2d::Object* sender) {}

    const std::string& getVideoKey() const { return videoKey_; }

    // Rewarded videos. One request waits for the shell at a time: the form that started the video
    // and its key. When "ENotify_Finish_WatchVideo" arrives the request is used up, and only that
    // form's finishVideoWatch runs with that key; every listening form refreshes. A newer request
    // replaces an older one (a skipped video never answers), and a form's requests and offers go
    // with it when it is destroyed.
    void addVideoListener();
    void removeVideoListener();
    // Starts a rewarded video for the key at once.
    void showRewardVideo(const std::string& key);
    // Offers a rewarded video for the key in the watch-video box; its Video button starts the
    // video, or, with none ready, says so (message 5).
    void playVideo(const std::string& key, e2d::Node* widget);

    // Opens the mini games over the running scene: the main game's sounds stop, the hooks are filled,
    // the mini-game scene is pushed. On their result a win (1) adds 50 coins at once and shows the
    // reward pop-up 0.1 s after the return; done runs 0.1 s after the return whatever the result.
    // Both are delays of this form, dropped if it is gone. Every caller passes false as the flag.
    void playMiniGame(bool flag, Handler done);

    void showBanner();
    // An interstitial ad.
    void showPopAD();
    void setSubWindowCallback(SubWindowCallback fn) { subWindowCallback_ = std::move(fn); }
    const SubWindowCallback& getSubWindowCallback() const { return subWindowCallback_; }

    // The form's key-release handler: the back key's rules above.
    void onKeyReleased(e2d::KeyEvent& event) override;

    // Press animations: scale (1.3, 0.7), (0.7, 1.3), (1, 1) in 0.1 s each, then the handler.
    void ButtonAction(e2d::Node* element, Handler handler = nullptr);
    // The softer press: uniform 1.2, 0.8, 1.0.
    void ButtonAction2(e2d::Node* element, Handler handler = nullptr);
    // The three press steps and a 1 s pause, forever.
    void RepeatButtonAction(e2d::Node* element);
    // 1 s to scale 1.1, 1 s back to 1, forever.
    void ButtonBreathAction(e2d::Node* element);
    // Scale 0 at once; after the delay to 1.3, 0.9 and 1 in steps of the speed's step time; then
    // the breathing loop when asked.
    void delayShowNode(e2d::Node* element, float delay, int speed, bool breathe);

    // A dialog's opening: its panel (found by name in root) from scale 0 to 1.15 in 0.2 s and to
    // finalScale in 0.2 s. Nothing happens when the panel is not there.
    void showFormAction(e2d::Node* root, const std::string& outerName, const std::string& panelName,
                        float finalScale);
    // A dialog's closing: the panel from 0.8 to 1.05 in 0.1 s and to 0 in 0.2 s; then the callback
    // with the panel; then the form leaves its parent (removeForm) or the panel's parent leaves
    // its own. Nothing at all happens when the panel is not there.
    void closeFormAction(e2d::Node* root, bool removeForm, const std::string& outerName,
                         const std::string& panelName, PanelCallback callback = nullptr);

    // Calls fn after the seconds as an action of the element (never when the element's actions
    // stop first). A touchable widget takes no touch meanwhile and takes touches again just before
    // fn runs.
    void delayExecute(e2d::Node* element, float seconds, Handler fn);
    // The double-tap guard: the widget's touch off now and on again after the seconds.
    void delayEnableWidget(e2d::Node* element, float seconds);

    // A particle effect from the file on the parent at the position (parent space) and z; it
    // removes itself when it is over. Null (logged) when the file gives no effect or no parent.
    e2d::Node* addParticleOnNode(const std::string& file, e2d::Node* parent, e2d::Vec2 position, int z);

    // Home positions of elements the form moves away and later puts back.
    void saveWidgetPosition(e2d::Node* element);
    // Back home at once (time 0 or less) or in a straight line over the time; other running
    // actions go on. An element with no home goes to (0, 0).
    void restoreWidgetPosition(e2d::Node* element, float time);

    // The first element with that name in a depth-first search of root and everything under it,
    // root itself first (nested layouts and plain nodes included); null when none or no root.
    static e2d::Node* getChildWidgetByName(e2d::Node* root, const std::string& name);
    static void showSubWidgetByName(e2d::Node* root, const std::string& name);
    static void hideSubWidgetByName(e2d::Node* root, const std::string& name);

  protected:
    explicit Form(WINDOW_ID id);

    bool enableBackKey_ = true;
    std::string videoKey_;
    e2d::Node* videoWidget_ = nullptr;

  private:
    void pressSteps(e2d::Node* element, float x1, float y1, float x2, float y2, Handler handler);

    e2d::Ref<e2d::KeyListener> backKeyListener_;
    Form* ownerForm_ = nullptr;
    const int windowId_;
    SubWindowCallback subWindowCallback_;
    std::map<const e2d::Node*, e2d::Vec2> homePositions_;
};
