/*
 * Shows one item as a list cell, works out from its record, the saved permissions and the video
 * state whether it is locked, and turns panel touches into taps and drags. create runs build,
 * which looks up the record, takes the panel out of the layout and ends in refresh. refresh lays
 * out the pieces and stores its verdict in unlocked_, which the touch handlers read without
 * checking again, so an unlock made elsewhere shows here only after another refresh.
 * lowerVideoLock, run from refresh and from taps, writes to the shared record, so one cell can
 * change the lock type that others read.
 */
#include "ui/ListItemNode.h"

#include <cmath>
#include <vector>

#include "core/LayoutFiles.h"
#include "core/Permission.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Decoration.h"
#include "data/ItemList.h"
#include "data/Props.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/ImageView.h"
#include "platform/KivSDK.h"
#include "ui/Form.h"
#include "ui/UnlockItemForm.h"

namespace {
// Lock types as the records hold them. Any other value counts as locked: while a video can play it
// shows no badge and its tap opens nothing, otherwise it gets the coin badge and the coin dialog.
constexpr int kLockFree = 0;
constexpr int kLockVideo = 1;
constexpr int kLockCoins = 2;
// Badge position as fractions of the cell: in a 100 x 100 cell with panel scale 1 it is (80, 20).
constexpr float kBadgeX = 0.8f;
constexpr float kBadgeY = 0.2f;

float distance(e2d::Vec2 a, e2d::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

// Until autorelease this function is the node's only owner, so a failed init or build deletes it
// by hand.
ListItemNode* ListItemNode::create(Form* owner, EItemType type, int itemId, e2d::Size cellSize) {
    auto* node = new ListItemNode();
    if (!node->init() || !node->build(owner, type, itemId, cellSize)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// A missing record is only logged, but a missing panel fails the build, because refresh and the
// touch code rely on panel_ being set.
bool ListItemNode::build(Form* owner, EItemType type, int itemId, e2d::Size cellSize) {
    owner_ = owner;
    type_ = type;
    itemId_ = itemId;
    // At most one of prop_ and decoration_ gets set, so the accessors below can simply test them
    // in turn.
    if (type == ITEM_TYPE_PROPS) {
        prop_ = ItemList::getInstance()->getPropsByID(itemId);
    } else if (type == ITEM_TYPE_DECORATION) {
        decoration_ = ItemList::getInstance()->getDecorationByID(itemId);
    }
    if (!hasItem())
        e2d::logWarning("ListItemNode: no record for type %d, id %d", static_cast<int>(type), itemId);
    cellSize_ = cellSize;

    e2d::Node* root = e2d::LayoutReader::load(LayoutFile::kItemLock);
    auto* panel = dynamic_cast<e2d::ui::Widget*>(e2d::findByName(root, "Panel_Parent"));
    if (!panel) {
        e2d::logError("ListItemNode: \"%s\" has no Panel_Parent", LayoutFile::kItemLock);
        return false;
    }
    // Keeps the panel alive between leaving the layout root and joining this node, when no parent
    // holds it.
    e2d::Ref<e2d::ui::Widget> hold(panel);
    panel->removeFromParent();
    addChild(panel);
    panel_ = panel;
    icon_ = e2d::findByName(panel_, "Img_Icon");
    coinBadge_ = e2d::findByName(panel_, "Img_Lock_Coin");
    videoBadge_ = e2d::findByName(panel_, "Img_Lock_Vedio");
    panel_->onTouch([this](e2d::ui::Widget*, e2d::ui::TouchEventType t) { onPanelTouch(t); });
    panel_->setTouchEnabled(true);
    // Comes last because it needs the cell size, the record and the element pointers set above.
    refresh();
    return true;
}

// --- the record -------------------------------------------------------------------------------

std::string ListItemNode::itemKey() const {
    if (prop_) return prop_->getKey();
    if (decoration_) return decoration_->getKey();
    return std::string();
}

// No record reads as free here; refresh and isLocked test hasItem first, so such a cell still
// counts as locked.
int ListItemNode::lockType() const {
    if (prop_) return prop_->getLockType();
    if (decoration_) return decoration_->getLockType();
    return kLockFree;
}

std::string ListItemNode::firstPicture() const {
    std::vector<std::string> pics;
    if (prop_) pics = prop_->getPic();
    if (decoration_) pics = decoration_->getPic();
    return pics.empty() ? std::string() : pics.front();
}

// --- refresh ----------------------------------------------------------------------------------

void ListItemNode::refresh() {
    const float w = cellSize_.width;
    const float h = cellSize_.height;
    panel_->setContentSize(cellSize_);
    panel_->setPosition(w * 0.5f * panel_->scaleX(), h * 0.5f * panel_->scaleY());
    setContentSize(cellSize_);

    if (icon_) {
        if (auto* picture = dynamic_cast<e2d::ui::Widget*>(icon_)) picture->setSizeFromPicture(true);
        icon_->setPosition(w * 0.5f * panel_->scaleX(), h * 0.5f * panel_->scaleY());
    }
    for (e2d::Node* badge : {coinBadge_, videoBadge_}) {
        if (!badge) continue;
        badge->setPosition(kBadgeX * w * panel_->scaleX(), kBadgeY * h * panel_->scaleY());
        const float own = badge->contentSize().width;
        // Scales the badge to a third of the cell's width: cell 120 and badge 80 give 120 / 3 / 80
        // = 0.5. The width test avoids a division by zero.
        if (own > 0) badge->setScale(w / 3 / own);
        // Both badges start hidden, so a cell that has become unlocked since the last pass loses
        // its old one.
        badge->setVisible(false);
    }
    const std::string picture = firstPicture();
    if (auto* view = dynamic_cast<e2d::ui::ImageView*>(icon_); view && !picture.empty())
        view->setPicture(picture);

    // Leaves before any permission is read or written, since there is no key to use.
    if (!hasItem()) {
        unlocked_ = false;
        return;
    }
    Permission* permission = Permission::getInstance();
    const std::string key = itemKey();
    if (lockType() == kLockFree) {
        permission->markItemUnlocked(key);
    } else if (permission->getItemPermission(key)) {
        // Unlocked for good already: saved, nothing to write.
    } else {
        lowerVideoLock();
    }
    unlocked_ = !isLocked();
    if (unlocked_) return;

    // With no video to play the coin badge stands for every lock type; otherwise the type picks
    // the badge.
    e2d::Node* badge = coinBadge_;
    if (KivSDK::getInstance()->canPlayVideo()) {
        const int lock = lockType();
        badge = lock == kLockVideo ? videoBadge_ : lock == kLockCoins ? coinBadge_ : nullptr;
    }
    if (badge) badge->setVisible(true);
}

// Works one way: a video item with a network but no ready video goes from 1 to 2, and later calls
// return at the first test even if a video has loaded since. An item with a video unlock keeps its
// type.
void ListItemNode::lowerVideoLock() {
    if (lockType() != kLockVideo) return;
    KivSDK* sdk = KivSDK::getInstance();
    const bool offerable = sdk->isNetworkAvailable() && sdk->canPlayVideo();
    if (offerable || Permission::getInstance()->isVideoUnlock(itemKey())) return;
    if (prop_) prop_->setLockType(kLockCoins);
    if (decoration_) decoration_->setLockType(kLockCoins);
}

bool ListItemNode::isLocked() const {
    if (!hasItem()) return true;
    Permission* permission = Permission::getInstance();
    const std::string key = itemKey();
    return !permission->getItemPermission(key) && !permission->isVideoUnlock(key) && lockType() != kLockFree;
}

// --- touches ----------------------------------------------------------------------------------

void ListItemNode::onPanelTouch(e2d::ui::TouchEventType type) {
    if (!ItemTouchEnabled) return;
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN:
            dragStarted_ = false;
            touchStart_ = panel_->touchStartPoint();
            SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
            break;
        case e2d::ui::TouchEventType::MOVED:
            // The slop is a straight-line distance: a move of (2, 2) is about 2.8 and still a tap,
            // (3, 4) is 5 and a drag. The first move beyond it reports both the start and a move.
            if (distance(panel_->touchMovePoint(), touchStart_) > kTapSlop && unlocked_) {
                if (!dragStarted_) {
                    dragStarted_ = true;
                    reportDrag(TOUCH_BEGAN);
                }
                reportDrag(TOUCH_MOVED);
            }
            break;
        case e2d::ui::TouchEventType::ENDED:
        case e2d::ui::TouchEventType::CANCELED:
            if (distance(panel_->touchEndPoint(), touchStart_) <= kTapSlop) {
                onTap();
            } else if (unlocked_) {
                reportDrag(TOUCH_ENDED);
            }
            break;
    }
}

void ListItemNode::reportDrag(int phase) {
    if (!touchCallBack_) return;
    auto fn = touchCallBack_;  // the station may replace it
    fn(this, phase);
}

void ListItemNode::onTap() {
    e2d::Ref<ListItemNode> hold(this);  // a callback may take the list down
    // The network or video may have gone since the last refresh, so the type is checked again
    // before choosing between dialog and video.
    lowerVideoLock();
    if (!unlocked_) {
        if (hasItem()) {
            const int lock = lockType();
            if (!KivSDK::getInstance()->canPlayVideo() || lock == kLockCoins) {
                openUnlockDialog();
            } else if (lock == kLockVideo) {
                if (owner_) {
                    // The reward goes to the owner form's finishVideoWatch with this key; the cell
                    // itself changes only when it is refreshed.
                    owner_->playVideo(itemKey(), nullptr);
                } else {
                    e2d::log("ListItemNode: no owner form to offer the video of \"%s\"", itemKey().c_str());
                }
            }
        }
    } else if (ClickCallback) {
        // Copied because the handler may assign ClickCallback while it runs, which would destroy
        // the function being called.
        auto fn = ClickCallback;
        fn(panel_);
    }
    // A second tap within the guard is not taken.
    panel_->setTouchEnabled(false);
    // The raw pointer is enough, as the action runs on the panel itself.
    e2d::ui::Widget* panel = panel_;
    panel_->runAction(e2d::Sequence::create({
        e2d::Delay::create(kTapGuard),
        e2d::Call::create([panel] { panel->setTouchEnabled(true); }),
    }));
}

void ListItemNode::openUnlockDialog() {
    UnlockItemForm* dialog = UnlockItemForm::create();
    if (!dialog) return;
    dialog->setItemCategory(type_);
    if (prop_) {
        dialog->setItemId(prop_->getID());
        dialog->setItemType(prop_->getPType());
    } else if (decoration_) {
        dialog->setItemId(decoration_->getID());
        dialog->setItemType(decoration_->getType());
    }
    dialog->show();
}

// --- copies -----------------------------------------------------------------------------------

e2d::ui::Widget* ListItemNode::createCloneInstance() const {
    // The copy goes through create, so it looks up the record and checks the lock for itself.
    return ListItemNode::create(owner_, type_, itemId_, cellSize_);
}

// Carries over only what build cannot derive: the touch flag and the callbacks. Both cells then
// call the same functions, and the touch callback tells them apart by its node argument.
void ListItemNode::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* other = dynamic_cast<const ListItemNode*>(&from);
    if (!other) return;
    ItemTouchEnabled = other->ItemTouchEnabled;
    ClickCallback = other->ClickCallback;
    touchCallBack_ = other->touchCallBack_;
}
