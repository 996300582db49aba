/*
 * Builds the screen of a station that offers decorations in a list beside the car picture.
 * createUI loads the layout, places the panels and sets the list up before it calls the derived
 * initDatas, from which fillDecorations can then fill it; the intro scroll comes last, when the
 * entries exist. fillDecorations asks for the kind in decorationType_, so a derived form changes
 * that first and then fills again.
 */
#include "stations/DecorationStationForm.h"

#include "core/GTools.h"
#include "core/Player.h"
#include "data/Car.h"
#include "data/Decoration.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "game/CarArmature.h"
#include "ui/ListItemNode.h"

namespace {

constexpr int kCentreX = 6;
constexpr int kLeft = 3;

}  // namespace

DecorationStationForm::DecorationStationForm(WINDOW_ID id, const char* layout, int firstType)
    : StationForm(id), layout_(layout), decorationType_(firstType) {}

void DecorationStationForm::createUI() {
    if (!loadLayout(layout_)) return;
    layoutBackground();
    content_ = find("Panel_Content");
    // Panel_Car is looked for inside Panel_Content when there is one, otherwise in the whole
    // layout.
    if (e2d::Node* carPanel = getChildWidgetByName(content_ ? content_ : root_, "Panel_Car")) {
        GTools::getInstance()->autoLayoutNode(carPanel, kCentreX);
        buildCarPicture(carPanel);
    } else {
        e2d::logError("DecorationStationForm: %s has no Panel_Car; no car picture", layout_);
    }
    GTools::getInstance()->autoLayoutNode(find("Panel_ListBar"), kLeft);
    setUpChoiceList();
    initDatas();
    startIntroScroll();
}

int DecorationStationForm::hallCarModel() {
    CarArmature* car = Player::getInstance()->CurrentCar;
    return car && car->Car ? car->Car->getID() : 0;
}

void DecorationStationForm::fillDecorations(int model, bool touchNow,
                                            const std::function<void(ListItemNode*, Decoration*)>& onTap) {
    choiceItems_ = ItemList::getInstance()->getDecorationByType(decorationType_, model);
    std::vector<int> ids;
    for (const Decoration* d : choiceItems_) ids.push_back(d->getID());
    fillChoiceList(ITEM_TYPE_DECORATION, ids, [touchNow, onTap](ListItemNode* entry) {
        entry->ItemTouchEnabled = touchNow;
        // Entries here are only tapped, so a swipe on them scrolls the list as children expect;
        // a finger that moves is no tap.
        if (e2d::ui::Widget* touch = entry->getTouchWidget()) touch->setSwallowsTouches(false);
        // The decoration is read from the entry at the tap, not when the list is filled, so onTap
        // has to cope with a null one.
        entry->ClickCallback = [entry, onTap](e2d::ui::Widget*) {
            if (onTap) onTap(entry, entry->getDecoData());
        };
    });
}

ListItemNode* DecorationStationForm::entryOf(int decorationId) const {
    for (ListItemNode* entry : entries())
        if (entry->getDecoData() && entry->getDecoData()->getID() == decorationId) return entry;
    return nullptr;
}

void DecorationStationForm::onScheduleGuide() {
    if (!choiceList_) return;
    const e2d::Vec2 at = GTools::getInstance()->toWorldPoint(choiceList_);
    const e2d::Size size = choiceList_->contentSize();
    // The offset follows the list's own scale: a list of 200 by 400 at scale 0.5 puts the mark
    // (50, 50) from the list's point.
    guideClick(at + e2d::Vec2(0.5f * size.width * choiceList_->scaleX(),
                              0.25f * size.height * choiceList_->scaleY()));
}

bool DecorationStationForm::videoItem(const std::string& key, std::string& picture, int& msgId) const {
    Decoration* decoration = ItemList::getInstance()->getDecorationByKey(key);
    // On false, picture and msgId keep what the caller had in them; a decoration without pictures
    // still gives true, with an empty picture.
    if (!decoration) return false;
    const std::vector<std::string> pictures = decoration->getPic();
    picture = pictures.empty() ? std::string() : pictures.front();
    msgId = decoration->getMsgId();
    return true;
}
