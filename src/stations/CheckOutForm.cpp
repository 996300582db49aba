/*
 * Builds the bill from a layout file, fills it from the service records and pays it out on OK.
 * createUI makes one row per finished job entry and stores the service's ID as the row's tag;
 * refresh uses that tag to find the record again and fill the row. The total that refresh leaves
 * in totalCoins_ is what onOk later adds to the saved coins. After paying, onOk schedules close,
 * which reports to the opener and removes the form.
 */
#include "stations/CheckOutForm.h"

#include <climits>
#include <cstdint>
#include <string>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "menus/NavMenuForm.h"
#include "platform/KivSDK.h"
#include "ui/PopLayer.h"
#include "ui/ScreenHost.h"

namespace {

constexpr const char* kOuterPanel = "Panel_Game";
constexpr const char* kDialogPanel = "Img_Center";
constexpr const char* kLoop = "animation0";

// Coins are saved as an int; a sum past its range stays at its end instead of wrapping.
int clampToInt(std::int64_t value) {
    // The sum is made in 64 bits and cut here: 2147483647 saved plus 50 earned gives 2147483697,
    // which is stored as 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void setText(e2d::Node* root, const char* name, int value) {
    // A missing widget or one that is not a text fails the cast and is skipped, so a layout
    // without this label still works.
    if (auto* text = dynamic_cast<e2d::ui::Text*>(Form::getChildWidgetByName(root, name)))
        text->setString(std::to_string(value));
}

void setShown(e2d::Node* root, const char* name, bool shown) {
    if (e2d::Node* node = Form::getChildWidgetByName(root, name)) node->setVisible(shown);
}

}  // namespace

// The observer's closure holds a plain this pointer, so the destructor has to remove it before the
// form's memory goes.
CheckOutForm::CheckOutForm() : Form(WINDOW_ID_CHECK_OUT) {
    e2d::Notifications::instance().addObserver(this, Notify::kRefresh,
                                               [this](e2d::Object* sender) { refresh(sender); });
}

CheckOutForm::~CheckOutForm() {
    e2d::Notifications::instance().removeObserver(this, Notify::kRefresh);
    // This also runs when create() deletes a form whose init failed, so the list is emptied even
    // if no bill was shown.
    Player::getInstance()->ServicesDone.clear();
}

CheckOutForm* CheckOutForm::create() {
    auto* form = new CheckOutForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool CheckOutForm::init() {
    if (!Form::init()) return false;
    if (!createUI()) return false;
    // Comes after createUI, so a bill that could not be built leaves the banner alone.
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

void CheckOutForm::show() {
    addPopLayer(this, kPopLayerZOrder);
}

bool CheckOutForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kCheckOut);
    if (!root_) {
        e2d::logError("CheckOutForm: \"%s\" gave no layout; no bill is opened", LayoutFile::kCheckOut);
        return false;
    }
    // Checked before the layout is attached or any action starts, so a failure here leaves nothing
    // half opened.
    btnOk_ = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Btn_Ok"));
    if (!btnOk_) {
        e2d::logError("CheckOutForm: \"%s\" has no Btn_Ok; no bill is opened", LayoutFile::kCheckOut);
        return false;
    }
    addChild(root_);
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, kDialogPanel));

    listView_ = dynamic_cast<e2d::ui::ListView*>(getChildWidgetByName(root_, "ListView_Items"));
    if (listView_) {
        listView_->setScrollBarShown(false);
        saveWidgetPosition(listView_);
    }

    btnOk_->setTouchEnabled(true);
    btnOk_->onClick([this](e2d::ui::Widget*) { onOk(); });
    RepeatButtonAction(btnOk_);

    auto* rowTemplate = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Panel_Item"));
    // The template itself stays hidden; each clone is made visible again below.
    if (rowTemplate) rowTemplate->setVisible(false);
    const std::vector<ServiceItem*>& done = Player::getInstance()->ServicesDone;
    if (listView_ && rowTemplate) {
        int rows = 0;
        for (ServiceItem* service : done) {
            if (!service) continue;
            e2d::ui::Widget* row = rowTemplate->clone();
            // The tag is the only link from a row back to its service, so it must stay the service
            // ID.
            row->setTag(service->getID());
            row->setVisible(true);
            listView_->appendItem(row);
            ++rows;
        }
        // The height covers the added rows only, since null entries are not counted: three rows
        // from an 80-high template give 240. The width is kept.
        listView_->setContentSize(e2d::Size(listView_->contentSize().width,
                                            rowTemplate->contentSize().height * static_cast<float>(rows)));
    } else if (!done.empty()) {
        e2d::logError("CheckOutForm: \"%s\" has no ListView_Items or Panel_Item; the services are not listed",
                      LayoutFile::kCheckOut);
    }

    // Has to follow the row loop, because until then the clones still show the template's content
    // and the total is 0.
    refresh(nullptr);

    showFormAction(root_, kOuterPanel, kDialogPanel, 1.0f);
    if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kCheckOut)) {
        root_->runAction(timeline);
        timeline->play(kLoop, true);
    }
    delayExecute(this, kOpenSoundDelay,
                 [] { SoundManage::getInstance()->playSound(SoundId::kPay, false, false); });
    delayExecute(this, kTitleBounceDelay,
                 [this] { ButtonAction2(getChildWidgetByName(root_, "Img_Title_Txt")); });
    return true;
}

void CheckOutForm::refresh(e2d::Object*) {
    // Starts from zero on each call, so repeated notifications recompute the total instead of
    // adding to it.
    std::int64_t total = 0;
    if (listView_) {
        for (e2d::ui::Widget* row : listView_->items()) {
            const ServiceItem* service = ItemList::getInstance()->getServiceItemByID(row->tag());
            if (!service) {
                e2d::logWarning("CheckOutForm: no service %d; its row keeps the template and pays nothing",
                                row->tag());
                continue;
            }
            const std::vector<std::string> pictures = service->getPic();
            auto* icon = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(row, "Img_Icon"));
            if (icon && !pictures.empty()) {
                icon->setSizeFromPicture(true);
                icon->setPicture(pictures.front(), e2d::ui::kPictureFile);
            }
            setText(row, "Text_Coin", service->getOutPut());
            // All three marks are hidden first, because the clone or an earlier refresh may have
            // left one showing; then exactly one flag is turned on.
            setShown(row, "Img_Flag0", false);
            setShown(row, "Img_Flag1", false);
            setShown(row, "Img_Vedio", false);
            // An unfinished service shows its coins but does not count: finished ones worth 30 and
            // 20 beside an unfinished 15 give a total of 50.
            if (service->getIsFinish()) {
                setShown(row, "Img_Flag1", true);
                total += service->getOutPut();
            } else {
                setShown(row, "Img_Flag0", true);
            }
        }
    }
    totalCoins_ = clampToInt(total);
    setText(root_, "Text_TotalCoin", totalCoins_);
}

void CheckOutForm::onOk() {
    // Set before anything else happens, so a second click during the closing delay cannot pay
    // again.
    if (paid_) return;
    paid_ = true;
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    btnOk_->setTouchEnabled(false);

    SaveManage* save = SaveManage::getInstance();
    // One operand is widened before the addition, otherwise the sum could overflow as an int
    // before clampToInt sees it.
    const std::int64_t coins = static_cast<std::int64_t>(save->getIntSave(SAVE_ID_INT_COIN, 0)) + totalCoins_;
    save->setIntSave(SAVE_ID_INT_COIN, clampToInt(coins));

    ScreenHost* host = ScreenHost::running();
    // The animation is optional: the coins are already saved, so a missing host or menu costs only
    // the effect.
    if (NavMenuForm* nav = host ? host->getNavForm() : nullptr) {
        const e2d::Size win = e2d::Engine::instance().winSize();
        nav->playAddCoinAnimation(e2d::Vec2(win.width * 0.5f, win.height * 0.5f), kFlyingCoins, totalCoins_);
    } else {
        e2d::log("CheckOutForm: no navigation menu; the coins are saved without their animation");
    }

    delayExecute(this, kCloseDelay, [this] { close(); });
}

void CheckOutForm::close() {
    // A copy is taken so that the delayed step does not depend on the member staying unchanged.
    Callback callback = callback_;
    if (getChildWidgetByName(root_, kDialogPanel)) {
        closeFormAction(root_, true, kOuterPanel, kDialogPanel, callback);
        return;
    }
    // Without the dialog panel there is nothing to shrink; keep the time so the opener still hears.
    delayExecute(this, kShrinkSeconds, [this, callback] {
        // Holds the form until the closure ends, since the callback or removeFromParent may
        // release the last other reference. On this path the callback receives null instead of the
        // dialog panel.
        e2d::Ref<CheckOutForm> self(this);
        if (callback) callback(nullptr);
        removeFromParent();
    });
}
