/*
 * Plays a timed picture pop-up as one action sequence: drop, wait, rise, then finishShow. create
 * stores the path before init, because init calls createUI, which loads the picture and starts the
 * sequence. finishShow reads the callback at the end, so it can be set after create, and then
 * calls closeForm, whose animation is guarded by closing_. When the layout or its moving part is
 * missing, the form itself carries the sequence, so the callback is still reached.
 */
#include "stations/ModuleShowForm.h"

#include "core/LayoutFiles.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ImageView.h"
#include "platform/KivSDK.h"
#include "ui/PopLayer.h"

namespace {
constexpr const char* kOuterPanel = "Panel_Game";
constexpr const char* kMovingPart = "Img_Center";
}  // namespace

ModuleShowForm::ModuleShowForm() : Form(WINDOW_ID_MODULE_SHOW) {}

ModuleShowForm* ModuleShowForm::create(const std::string& picturePath) {
    auto* form = new ModuleShowForm();
    form->picturePath_ = picturePath;
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool ModuleShowForm::init() {
    if (!Form::init()) return false;
    createUI();
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

void ModuleShowForm::show() {
    addPopLayer(this, kPopLayerZOrder);
}

void ModuleShowForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kModuleShow);
    if (root_) {
        addChild(root_);
    } else {
        e2d::logError("ModuleShowForm: \"%s\" gave no layout; only the timing runs", LayoutFile::kModuleShow);
    }

    if (auto* bg = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(root_, "Img_Bg"))) {
        bg->setSizeFromPicture(true);
        bg->setPicture(picturePath_, e2d::ui::kPictureFile);
    }

    const e2d::Size win = e2d::Engine::instance().winSize();
    // In a window 600 high, above is y 900 and centre is y 300, so the picture travels one full
    // window height.
    const e2d::Vec2 above(win.width * 0.5f, win.height * 1.5f);
    const e2d::Vec2 centre(win.width * 0.5f, win.height * 0.5f);
    picture_ = getChildWidgetByName(root_, kMovingPart);
    // Without the moving part the pop-up still keeps its time, so the hall's switch still comes.
    e2d::Node* mover = picture_ ? picture_ : this;
    if (picture_)
        picture_->setPosition(above);
    else if (root_)
        e2d::logError("ModuleShowForm: \"%s\" has no %s", LayoutFile::kModuleShow, kMovingPart);

    std::vector<e2d::Action*> steps;
    if (picture_) {
        steps = {e2d::EaseBounceOut::create(e2d::MoveTo::create(kDropSeconds, centre)),
                 e2d::Delay::create(kStaySeconds),
                 e2d::EaseBounceOut::create(e2d::MoveTo::create(kRiseSeconds, above))};
    } else {
        // A single delay of 1.0 + 1.0 + 0.5 = 2.5 s, as long as the animated path.
        steps = {e2d::Delay::create(kDropSeconds + kStaySeconds + kRiseSeconds)};
    }
    steps.push_back(e2d::Call::create([this] { finishShow(); }));
    mover->runAction(e2d::Sequence::create(steps));
}

void ModuleShowForm::finishShow() {
    // The callback may switch screens; the pop-up stays until its own close is done.
    e2d::Ref<ModuleShowForm> self(this);
    // A copy, so the function being run survives if it replaces callback_ through setCallback.
    Callback callback = callback_;
    if (callback) callback();
    closeForm(nullptr);
    // A layout without the closing panel cannot animate its close; leave at once instead.
    if (!getChildWidgetByName(root_, kMovingPart) && parent()) removeFromParent();
}

void ModuleShowForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    // The base class is told of each call, but a second call must not start the closing animation
    // again.
    if (closing_) return;
    closing_ = true;
    closeFormAction(root_, true, kOuterPanel, kMovingPart);
}
