/*
 * Builds the title from a layout file plus three skeletons, then lets timed actions and touch
 * callbacks drive it. init() calls createUI(), which fills the member pointers, wires the buttons
 * to their handlers and queues the staged entry; a widget or skeleton may come back null, so a
 * pointer is tested before use. The sound handlers change SoundManage and call
 * refreshSoundButtons() to show its state again, while the start handler ends in a scene change.
 * Pointers caught by the delayed steps belong to the node tree, not to this class.
 */
#include "menus/HomeForm.h"

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/GameScene.h"
#include "menus/ShowEggDialogForm.h"
#include "platform/KivSDK.h"

namespace {

constexpr int kStartEvent = 1;

void playEffect(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

// Null means the name is absent or its node is no Widget; callers skip that part, so one lacking
// button does not stop the title. A null root adds no log entry.
e2d::ui::Widget* widgetNamed(e2d::Node* root, const char* name) {
    auto* widget = dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, name));
    if (!widget && root) e2d::logError("HomeForm: \"%s\" has no %s", LayoutFile::kHome, name);
    return widget;
}

}  // namespace

// When create() fails the scene still comes back, just empty.
e2d::Scene* HomeForm::scene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (HomeForm* form = create()) scene->addChild(form);
    return scene;
}

HomeForm* HomeForm::create() {
    auto* form = new HomeForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

// Subscribed in the constructor, so the destructor's removal matches even when create() deletes a
// form whose init() failed.
HomeForm::HomeForm() : Form(WINDOW_ID_HOME) {
    delayExecute(this, 0.2f, [] { KivSDK::getInstance()->hideNativeAd(); });
    e2d::Notifications::instance().addObserver(this, Notify::kShowEgg,
                                               [this](e2d::Object* sender) { showEgg(sender); });
}

HomeForm::~HomeForm() {
    KivSDK::getInstance()->hideOptAD();
    // The observer holds a raw this; left registered, the next egg notice would call into a
    // destroyed form.
    e2d::Notifications::instance().removeObserver(this, Notify::kShowEgg);
}

bool HomeForm::init() {
    if (!Form::init()) return false;
    createUI();
    delayExecute(this, 0.5f, [] { KivSDK::getInstance()->showOnLoadAd(); });
    return true;
}

void HomeForm::showEgg(e2d::Object*) {
    // Over the title every egg draws its prize at random, whatever the sender says.
    delayExecute(this, 0.5f, [] {
        if (ShowEggDialogForm* egg = ShowEggDialogForm::create()) egg->show();
    });
}

// One stem names both files: "skeleton/home/logo/logo" loads logo.json and logo.atlas from that
// folder.
e2d::SkeletonNode* HomeForm::makeSkeleton(const std::string& stem) {
    e2d::SkeletonNode* skeleton = e2d::SkeletonNode::create(stem + ".json", stem + ".atlas", 1.0f);
    if (!skeleton) e2d::logWarning("HomeForm: no skeleton from \"%s\"; it is left out", stem.c_str());
    return skeleton;
}

void HomeForm::createUI() {
    SoundManage* sound = SoundManage::getInstance();
    GTools* tools = GTools::getInstance();
    const e2d::Size win = e2d::Engine::instance().winSize();

    sound->playMusic(SoundId::kBgmTitle);
    addChild(e2d::ColorLayer::create(e2d::Color4B{89, 212, 255, 255}), -1);

    root_ = e2d::LayoutReader::load(LayoutFile::kHome);
    if (!root_) {
        e2d::logError("HomeForm: \"%s\" gave no layout; the title has no buttons", LayoutFile::kHome);
        // Music and the plain backdrop are already up, and init() still returns true, so create()
        // hands back a title with just those.
        return;
    }
    addChild(root_, 3);

    btnSoundOn_ = widgetNamed(root_, "Btn_SoundOn");
    btnSoundOff_ = widgetNamed(root_, "Btn_SoundOff");
    if (btnSoundOn_) {
        btnSoundOn_->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onClickSoundOnCallback(w, t); });
        tools->autoLayoutNode(btnSoundOn_, 1, 4);
    }
    if (btnSoundOff_) {
        btnSoundOff_->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onClickSoundOffCallback(w, t); });
        tools->autoLayoutNode(btnSoundOff_, 1, 4);
    }
    refreshSoundButtons();

    btnParent_ = widgetNamed(root_, "Btn_Parent");
    if (btnParent_) {
        btnParent_->setSizeFromPicture(true);
        btnParent_->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onClickToParenetsCallback(w, t); });
    }
    if (e2d::ui::Widget* miniGame = widgetNamed(root_, "Img_MiniGame")) {
        miniGame->setTouchEnabled(true);
        miniGame->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onClickMiniGameCallback(w, t); });
    }
    btnMoreGame_ = widgetNamed(root_, "Btn_MoreGame");
    if (btnMoreGame_) {
        // Hidden but kept as a place marker: layoutRight() positions it, and the ad step at the
        // end of this method reads its rectangle.
        btnMoreGame_->setVisible(false);
        tools->layoutRight(btnMoreGame_);
    }

    e2d::Node* panel = getChildWidgetByName(root_, "Panel_Game");
    if (!panel)
        e2d::logError("HomeForm: \"%s\" has no Panel_Game; the title shows no figures", LayoutFile::kHome);

    // The assignment sits behind the panel test, so without Panel_Game no skeleton is made and
    // cover_ stays null.
    if (panel && (cover_ = makeSkeleton("skeleton/home/fengmian/fengmian"))) {
        cover_->setPosition(0, 0);
        tools->layoutScaleX(cover_);
        // Copies the width's scale to the height to keep the figure's proportions: if
        // layoutScaleX() leaves 1.2, both axes get 1.2. coverWindow() comes afterwards, once the
        // cover is in the panel.
        cover_->setScaleY(cover_->scaleX());
        panel->addChild(cover_, 1);
        tools->coverWindow(cover_);
        cover_->setAnimation(0, "animation", true);
    }

    if (panel && (logo_ = makeSkeleton("skeleton/home/logo/logo"))) {
        logo_->setPosition(win.width * 0.5f, win.height * 0.75f);
        panel->addChild(logo_, 1);
        // Out of sight until it comes in: its setup pose is the logo at full size.
        logo_->setVisible(false);
        // The lambdas take the node itself, not this; the panel keeps the logo, and the form's
        // actions must not outlive it.
        e2d::SkeletonNode* logo = logo_;
        delayExecute(this, 0.5f, [logo] {
            logo->setVisible(true);
            logo->setAnimation(0, "chuxian", false);
            playEffect(SoundId::kTitleFigure);
        });
        // Both delays start now, so the entry animation has one second, from 0.5 to 1.5, before
        // the loop replaces it.
        delayExecute(this, 1.5f, [logo] { logo->setAnimation(0, "xunhuan", true); });
    }

    startArea_ = widgetNamed(root_, "Panel_2");
    if (startArea_) {
        startArea_->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) { onClickStartCallback(w, t); });
        // No taps while the start figure is still coming in; the one-second step below turns them
        // on.
        startArea_->setTouchEnabled(false);
        // Has to precede the start figure, which copies this position.
        startArea_->setPositionX(win.width * 0.5f);
    }
    if (panel && (start_ = makeSkeleton("skeleton/home/start/start"))) {
        start_->setAnimation(0, "chuxian", false);
        if (startArea_) start_->setPosition(startArea_->position());
        panel->addChild(start_, 2);
    }
    e2d::SkeletonNode* start = start_;
    e2d::ui::Widget* area = startArea_;
    // The two are tested apart: with no start skeleton the area still becomes tappable, and the
    // game can be started.
    delayExecute(this, 1.0f, [start, area] {
        if (start) start->setAnimation(0, "xunhuan", true);
        if (area) area->setTouchEnabled(true);
    });

    if (KivSDK::getInstance()->canShowOptAD()) {
        e2d::ui::Widget* moreGame = btnMoreGame_;
        delayExecute(this, 0.5f, [moreGame] {
            if (!moreGame) return;
            GTools::getInstance()->showOptAdWithRect(GTools::getInstance()->toWorldRect(moreGame));
            moreGame->setVisible(false);
        });
    }
}

// Shows the button for the present state: with sound on, Btn_SoundOn is visible and Btn_SoundOff
// hidden, and tapping the visible one turns sound off.
void HomeForm::refreshSoundButtons() {
    const bool on = SoundManage::getInstance()->isSoundOn();
    if (btnSoundOn_) btnSoundOn_->setVisible(on);
    if (btnSoundOff_) btnSoundOff_->setVisible(!on);
}

void HomeForm::onClickSoundOnCallback(e2d::Object* element, e2d::ui::TouchEventType type) {
    auto* button = dynamic_cast<e2d::Node*>(element);
    if (!button) return;
    if (type == e2d::ui::TouchEventType::BEGAN) {
        // Played on touch-down, while sound is still on; the release switches it off.
        playEffect(SoundId::kButton);
        ButtonAction(button);
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        button->setScale(1);
        SoundManage::getInstance()->setSoundOn(false);
        refreshSoundButtons();
    }
}

void HomeForm::onClickSoundOffCallback(e2d::Object* element, e2d::ui::TouchEventType type) {
    auto* button = dynamic_cast<e2d::Node*>(element);
    if (!button) return;
    if (type == e2d::ui::TouchEventType::BEGAN) {
        playEffect(SoundId::kButton);
        ButtonAction(button);
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        button->setScale(1);
        SoundManage* sound = SoundManage::getInstance();
        sound->setDefaultScene(0);
        sound->setSoundOn(true);
        refreshSoundButtons();
    }
}

void HomeForm::onClickToParenetsCallback(e2d::Object* element, e2d::ui::TouchEventType type) {
    auto* button = dynamic_cast<e2d::Node*>(element);
    if (!button) return;
    if (type == e2d::ui::TouchEventType::BEGAN) {
        playEffect(SoundId::kButton);
        ButtonAction(button);
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        button->setScale(1);
        KivSDK::getInstance()->showParentsMail();
    }
}

void HomeForm::onClickMiniGameCallback(e2d::Object* element, e2d::ui::TouchEventType type) {
    auto* icon = dynamic_cast<e2d::Node*>(element);
    if (!icon) return;
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(icon);
        playEffect(SoundId::kButton);
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        delayEnableWidget(icon, 0.5f);
        delayExecute(this, 0.2f,
                     [this] { playMiniGame(false, [] { SoundManage::getInstance()->playMusic(); }); });
    }
}

// Acts on release alone. A missing event record skips the report but not the start.
void HomeForm::onClickStartCallback(e2d::Object* element, e2d::ui::TouchEventType type) {
    auto* area = dynamic_cast<e2d::ui::Widget*>(element);
    if (!area || type != e2d::ui::TouchEventType::ENDED) return;
    if (UmengEvent* event = ItemList::getInstance()->getUmengEventByID(kStartEvent))
        KivSDK::getInstance()->showUmEvent(event->getEventId());
    playEffect(SoundId::kTitleStart);
    area->setTouchEnabled(false);
    delayEnableWidget(area, 1.0f);
    if (start_) start_->setAnimation(0, "start", false);
    // GameScene is built when the delay ends, not at the tap. The lambda captures nothing of the
    // form, so it does not depend on the form that the scene change drops; a null scene leaves the
    // title running.
    delayExecute(this, kStartDelay, [] {
        if (GameScene* game = GameScene::scene()) {
            e2d::Engine::instance().replaceScene(game);
        } else {
            e2d::logError("HomeForm: the game scene could not be built; the title stays");
        }
    });
}
