/*
 * Gives windows their shared behaviour: registration with the UIManager from construction to
 * destruction, a back-key listener while on the stage, rewarded-video bookkeeping and ready-made
 * animations. Video requests go through one shared pending record that names the form and key; the
 * watched notification reaches listening forms, and the one named there collects the reward. The
 * animations are actions on the element they move, so their callbacks and touch changes depend on
 * those actions running to the end. Helpers that take an element or a root accept null and do
 * nothing.
 */
#include "ui/Form.h"

#include "core/NotifyNames.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Widget.h"
#include "platform/KivSDK.h"
#include "ui/UIManager.h"
#include "ui/VideoRequests.h"

namespace {

// Windows that hide the banner again each time they come on the stage.
bool hidesBannerOnEnter(int id) {
    // A window id not listed here hides the banner when the form is built, but not when it comes
    // back on the stage.
    switch (id) {
        case WINDOW_ID_LOADING:
        case WINDOW_ID_HOME:
        case WINDOW_ID_ALERT:
        case WINDOW_ID_NAV_MENU:
        case WINDOW_ID_GUIDE:
        case WINDOW_ID_CHECK_OUT:
        case WINDOW_ID_INSIDE_CLEAN:
        case WINDOW_ID_GAME_SCENE_LOADING:
        case WINDOW_ID_PHOTO:
        case WINDOW_ID_SHOP:
            return true;
        default:
            return false;
    }
}

}  // namespace

Form::Form(WINDOW_ID id) : windowId_(id) {
    // The derived part is not constructed yet, so a virtual call made from here would reach Form's
    // version and a cast to the derived class would fail.
    UIManager::getInstance()->createForm(windowId_, this);
    KivSDK::getInstance()->hideBannerAD();
}

Form::~Form() {
    // Nothing the form asked for may reach it once it is gone.
    e2d::Notifications::instance().removeObserver(this, Notify::kWatchedVideo);
    videoRequests::forget(this);
    // Passes the pointer along with the id, so the manager can tell this form from another one of
    // the same window.
    UIManager::getInstance()->releaseForm(windowId_, this);
    ownerForm_ = nullptr;
}

bool Form::init() {
    return e2d::Layer::init();
}

void Form::onEnter() {
    e2d::Layer::onEnter();
    // Testing for a held listener keeps a repeated onEnter from adding a second one, which would
    // handle each key twice.
    if (enableBackKey_ && !backKeyListener_) {
        e2d::KeyListener* listener = e2d::KeyListener::create();
        listener->onReleased = [this](e2d::KeyEvent& event) { onKeyReleased(event); };
        e2d::Engine::instance().dispatcher().addListener(listener, this);
        backKeyListener_ = listener;
    }
    if (hidesBannerOnEnter(windowId_)) KivSDK::getInstance()->hideBannerAD();
}

void Form::onExit() {
    e2d::Layer::onExit();
    if (backKeyListener_) {
        e2d::Engine::instance().dispatcher().removeListener(backKeyListener_.get());
        // Cleared so that the next onEnter sees no listener and adds a fresh one.
        backKeyListener_.reset();
    }
}

void Form::onKeyReleased(e2d::KeyEvent& event) {
    // Other keys pass on untouched. The back key is stopped even for windows in none of the groups
    // below, such as the alert box, where it has no further effect.
    if (event.code() != e2d::kKeyBack) return;
    // The top-most form always has the last word: nothing below hears the key.
    event.stopPropagation();
    // Compares id values, so a window numbered between the hall and colour select is treated as a
    // station too. The form itself does not close; the listeners to the notification decide.
    if (windowId_ >= WINDOW_ID_HALL && windowId_ <= WINDOW_ID_COLOR_SELECT) {
        e2d::Notifications::instance().post(Notify::kGoBackMenu);
    } else if (windowId_ == WINDOW_ID_PHOTO || windowId_ == WINDOW_ID_UNLOCK_ITEM ||
               windowId_ == WINDOW_ID_BUY_SUCCESS || windowId_ == WINDOW_ID_SHOP) {
        closeForm(nullptr);
    } else if (windowId_ == WINDOW_ID_LOADING || windowId_ == WINDOW_ID_HOME) {
        KivSDK::getInstance()->exitAD();
    }
}

// --- rewarded videos and ads ------------------------------------------------------------------

void Form::addVideoListener() {
    // Keyed by this form and the notification name, the same pair that removeVideoListener and the
    // destructor use to take it off.
    e2d::Notifications::instance().addObserver(this, Notify::kWatchedVideo,
                                               [this](e2d::Object* sender) { watchVideoSuccess(sender); });
}

void Form::removeVideoListener() {
    e2d::Notifications::instance().removeObserver(this, Notify::kWatchedVideo);
}

void Form::showRewardVideo(const std::string& key) {
    // Set before the request starts, so the key is in place even if the answer arrives during the
    // call.
    videoKey_ = key;
    videoRequests::start(this, key);
}

void Form::playVideo(const std::string& key, e2d::Node* widget) {
    videoKey_ = key;
    // Remembers which element the offer belongs to; otherwise this differs from showRewardVideo in
    // calling offer instead of start.
    videoWidget_ = widget;
    videoRequests::offer(this, key);
}

void Form::watchVideoSuccess(e2d::Object*) {
    e2d::log(" Form::watchVideoSuccess");
    // A reference to the shared record, so the assignment below clears it for all forms; the key
    // is copied out first because that assignment wipes it too.
    videoRequests::Request& pending = videoRequests::pending();
    if (pending.form == this) {
        // Used up here: a later answer, for a video someone else asked for, pays this form nothing.
        const std::string key = pending.key;
        pending = videoRequests::Request();
        // Cleared only if it is still the key just answered: if this form has since set "b" while
        // "a" was pending, "b" stays.
        if (videoKey_ == key) videoKey_.clear();
        // Runs after the record is cleared, so a new request made from here is not wiped.
        if (!key.empty()) finishVideoWatch(key);
    }
    // Runs for each form that hears the notification, including one whose own video was not the
    // one watched.
    refresh(nullptr);
}

void Form::showBanner() {
    KivSDK::getInstance()->showBannerAD();
}

void Form::showPopAD() {
    KivSDK::getInstance()->showPopAD();
}

// --- animations ------------------------------------------------------------------------------

void Form::pressSteps(e2d::Node* element, float x1, float y1, float x2, float y2, Handler handler) {
    if (!element) return;
    // Also drops the handler of a press still animating, so two presses within 0.3 s run a handler
    // once, after the second.
    element->stopAllActions();
    std::vector<e2d::Action*> steps{e2d::ScaleTo::create(0.1f, x1, y1), e2d::ScaleTo::create(0.1f, x2, y2),
                                    e2d::ScaleTo::create(0.1f, 1.0f, 1.0f)};
    // Last in the sequence: the handler runs once the element is back at scale 1, 0.3 s after the
    // press.
    if (handler) steps.push_back(e2d::Call::create(std::move(handler)));
    element->runAction(e2d::Sequence::create(steps));
}

void Form::ButtonAction(e2d::Node* element, Handler handler) {
    // Wide and flat first, then narrow and tall, for a squashing effect; ButtonAction2 scales both
    // axes alike.
    pressSteps(element, 1.3f, 0.7f, 0.7f, 1.3f, std::move(handler));
}

void Form::ButtonAction2(e2d::Node* element, Handler handler) {
    pressSteps(element, 1.2f, 1.2f, 0.8f, 0.8f, std::move(handler));
}

void Form::RepeatButtonAction(e2d::Node* element) {
    if (!element) return;
    element->stopAllActions();
    // Each round takes 1.3 s: 0.3 s of squashing and 1 s of rest.
    element->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::ScaleTo::create(0.1f, 1.3f, 0.7f), e2d::ScaleTo::create(0.1f, 0.7f, 1.3f),
                               e2d::ScaleTo::create(0.1f, 1.0f, 1.0f), e2d::Delay::create(1.0f)})));
}

void Form::ButtonBreathAction(e2d::Node* element) {
    if (!element) return;
    element->stopAllActions();
    element->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create({e2d::ScaleTo::create(1.0f, 1.1f), e2d::ScaleTo::create(1.0f, 1.0f)})));
}

void Form::delayShowNode(e2d::Node* element, float delay, int speed, bool breathe) {
    if (!element) return;
    element->stopAllActions();
    // Set at once, before the delay, so the element stays invisible while it waits its turn.
    element->setScale(0);
    const float step = formShowStepTime(speed);
    // With a delay of 0.5 s and normal speed, the element starts to grow at 0.5 s and stands at
    // full size at 0.8 s.
    std::vector<e2d::Action*> steps{e2d::Delay::create(delay), e2d::ScaleTo::create(step, 1.3f),
                                    e2d::ScaleTo::create(step, 0.9f), e2d::ScaleTo::create(step, 1.0f)};
    // Has to be the last step, because ButtonBreathAction stops all the element's actions,
    // including this sequence.
    if (breathe) steps.push_back(e2d::Call::create([this, element] { ButtonBreathAction(element); }));
    element->runAction(e2d::Sequence::create(steps));
}

void Form::showFormAction(e2d::Node* root, const std::string&, const std::string& panelName,
                          float finalScale) {
    e2d::Node* panel = getChildWidgetByName(root, panelName);
    if (!panel) return;
    // Grows from nothing past its size to 1.15 and settles at finalScale after 0.4 s. The panel is
    // found by panelName; the other name is not used.
    panel->setScale(0);
    panel->runAction(
        e2d::Sequence::create({e2d::ScaleTo::create(0.2f, 1.15f), e2d::ScaleTo::create(0.2f, finalScale)}));
}

void Form::closeFormAction(e2d::Node* root, bool removeForm, const std::string&, const std::string& panelName,
                           PanelCallback callback) {
    e2d::Node* panel = getChildWidgetByName(root, panelName);
    // Without the panel nothing happens at all: no callback and no removal. Callers that must
    // close need another way out, as AlertDialog has in onEnter.
    if (!panel) return;
    // Drops to 0.8 at once, so the swell to 1.05 reads as a bounce before the panel shrinks away.
    panel->setScale(0.8f);
    auto finish = [this, panel, removeForm, callback = std::move(callback)] {
        // The callback may remove the form itself; keep both until the removal below is done.
        e2d::Ref<Form> self(this);
        e2d::Ref<e2d::Node> hold(panel);
        if (callback) callback(panel);
        if (removeForm) {
            removeFromParent();
        } else if (e2d::Node* outer = panel->parent()) {
            // Takes away the panel's parent and leaves the form itself on the stage.
            outer->removeFromParent();
        }
    };
    panel->runAction(e2d::Sequence::create(
        {e2d::ScaleTo::create(0.1f, 1.05f), e2d::ScaleTo::create(0.2f, 0.0f), e2d::Call::create(finish)}));
}

void Form::delayExecute(e2d::Node* element, float seconds, Handler fn) {
    if (!element) {
        e2d::log("Form::delayExecute: no element; the call is dropped");
        return;
    }
    auto* widget = dynamic_cast<e2d::ui::Widget*>(element);
    // Remembers whether this call is the one that blocks touches. A widget already disabled stays
    // so: of two overlapping calls, the second sees it disabled and leaves re-enabling to the
    // first.
    const bool blocks = widget && widget->isTouchEnabled();
    if (blocks) widget->setTouchEnabled(false);
    element->runAction(e2d::Sequence::create(
        {e2d::Delay::create(seconds), e2d::Call::create([widget, blocks, fn = std::move(fn)] {
             // Comes before fn, so fn may disable the widget again and have that last.
             if (blocks) widget->setTouchEnabled(true);
             if (fn) fn();
         })}));
}

// Unlike delayExecute, enables the widget at the end even if it was disabled before. The enabling
// is an action on the widget, so stopping its actions during the wait would leave it disabled.
void Form::delayEnableWidget(e2d::Node* element, float seconds) {
    auto* widget = dynamic_cast<e2d::ui::Widget*>(element);
    if (!widget) return;
    widget->setTouchEnabled(false);
    widget->runAction(e2d::Sequence::create(
        {e2d::Delay::create(seconds), e2d::Call::create([widget] { widget->setTouchEnabled(true); })}));
}

e2d::Node* Form::addParticleOnNode(const std::string& file, e2d::Node* parent, e2d::Vec2 position, int z) {
    if (!parent) {
        e2d::log("Form::addParticleOnNode: no parent for \"%s\"; nothing added", file.c_str());
        return nullptr;
    }
    e2d::ParticleEmitter* effect = e2d::ParticleEmitter::create(file);
    if (!effect) {
        e2d::log("Form::addParticleOnNode: no effect from \"%s\"; nothing added", file.c_str());
        return nullptr;
    }
    effect->setPosition(position);
    // The effect removes itself when it has finished, so callers should not keep the returned
    // pointer beyond that without a reference of their own.
    effect->setRemoveWhenDone(true);
    parent->addChild(effect, z);
    return effect;
}

// --- home positions --------------------------------------------------------------------------

void Form::saveWidgetPosition(e2d::Node* element) {
    // Saving again replaces the home with wherever the element stands now, so save before moving
    // it.
    if (element) homePositions_[element] = element->position();
}

void Form::restoreWidgetPosition(e2d::Node* element, float time) {
    if (!element) return;
    auto it = homePositions_.find(element);
    // An element that was never saved goes to a default Vec2, not to where it stood.
    const e2d::Vec2 home = it != homePositions_.end() ? it->second : e2d::Vec2();
    // A time of 0 or less moves it at once; otherwise it glides there and other running actions go
    // on.
    if (time <= 0) {
        element->setPosition(home);
    } else {
        element->runAction(e2d::MoveTo::create(time, home));
    }
}

// --- look-up ---------------------------------------------------------------------------------

e2d::Node* Form::getChildWidgetByName(e2d::Node* root, const std::string& name) {
    // Accepts a null root, so look-ups after a failed layout load give null instead of crashing.
    return root ? root->findByName(name) : nullptr;
}

void Form::showSubWidgetByName(e2d::Node* root, const std::string& name) {
    // A missing name is passed over silently, so one call can serve layouts with and without the
    // element.
    if (e2d::Node* n = getChildWidgetByName(root, name)) n->setVisible(true);
}

void Form::hideSubWidgetByName(e2d::Node* root, const std::string& name) {
    if (e2d::Node* n = getChildWidgetByName(root, name)) n->setVisible(false);
}
