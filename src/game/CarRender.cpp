/*
 * Builds the layered car picture once from its layout, then dresses it from the car record and the
 * decorations the player has chosen. Looking up a car ends in fresh, which loads pictures and
 * moves parts and spots, while the two show methods for dirt and damage draw which spots appear.
 * That choice lives in the spots' tags, which the getters read back on each call, so whoever
 * retags a spot changes the next list. Nodes the layout lacks stay null and are skipped, and a
 * picture or point the record lacks leaves the element as it was.
 */
#include "game/CarRender.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/Player.h"
#include "data/Car.h"
#include "data/ItemList.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/ImageView.h"
#include "game/CarArmature.h"

namespace {
// getDirtys takes exactly kTreat, while getHurtByType takes kTreat and any higher tag.
constexpr int kTreat = 1;
constexpr int kDone = 0;

// Layers of the car panel: name, z-order.
struct Layer {
    const char* name;
    int z;
};
// "Img_Car0" .. "Img_Car4".
constexpr int kCarZOrders[5] = {0, 4, 1, 3, 2};
// build hands the found nodes out by index, so the order matters: 0 and 1 are the tyres, 2 and 3
// the lamps, then bumper, pattern, hand and plate. Order 5 puts a part above the five car layers,
// whose highest order is 4.
constexpr Layer kParts[] = {
    {"Img_Tyre1", 0},   {"Img_Tyre2", 0},   {"Img_Light1", 5}, {"Img_Light2", 5},
    {"Img_Bumper", 10}, {"Img_Pattern", 5}, {"Img_Hand", 5},   {"Img_Code", 5},
};
// Index t belongs to damage type t + 1; hurtPanels_ and hurt_ are indexed the same way.
constexpr const char* kHurtPanelNames[CarRender::kHurtTypes] = {"Panel_Hurt1", "Panel_Hurt2", "Panel_Hurt3"};

// Entry n of a list, none when the list is too short.
template <class T>
std::optional<T> entry(const std::vector<T>& list, int n) {
    // The sign is tested before the cast, so n is a valid index once it is unsigned. The entry is
    // handed out as a copy, so the list may go away right after the call.
    if (n < 0 || static_cast<std::size_t>(n) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(n)];
}

// Entry n of a picture list; "" when the list is too short.
std::string pictureAt(const std::vector<std::string>& list, int n) {
    // A missing entry and an empty path both come out as "", which loadPicture takes as no change.
    return entry(list, n).value_or(std::string());
}

// An empty path leaves the picture as it is.
void loadPicture(e2d::Node* node, const std::string& path) {
    if (path.empty()) return;
    // The cast also gives null for a null node, so callers need not check that the layout had the
    // element.
    if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(node))
        picture->setPicture(path, e2d::ui::kPictureFile);
}

// Entry 1 of a decoration's pictures: what it looks like on the car.
std::string decorationPicture(Decoration* decoration) {
    return decoration ? pictureAt(decoration->getPic(), 1) : std::string();
}

// An ID of 0 or less means nothing was chosen and passes silently; a positive ID without a record
// is logged. Both give null, which decorationPicture turns into "".
Decoration* chosenDecoration(int id, const char* what) {
    if (id <= 0) return nullptr;
    Decoration* decoration = ItemList::getInstance()->getDecorationByID(id);
    if (!decoration) e2d::logWarning("CarRender: no decoration %d for the %s", id, what);
    return decoration;
}

void setZ(e2d::Node* node, int z) {
    if (node) node->setZOrder(z);
}

void hide(e2d::Node* node) {
    if (node) node->setVisible(false);
}

// "Img_Dirty1" .. up to the panel's child count, looked up inside the panel.
std::vector<e2d::Node*> numbered(e2d::Node* panel, const char* prefix) {
    std::vector<e2d::Node*> spots;
    if (!panel) return spots;
    // The child count is only an upper bound for the numbers tried: a panel with 3 children is
    // searched for numbers 1 to 3, and each number without a node is logged.
    const std::size_t count = panel->childCount();
    for (std::size_t k = 1; k <= count; ++k) {
        e2d::Node* spot = e2d::findByName(panel, prefix + std::to_string(k));
        if (!spot) e2d::logError("CarRender: %s has no %s%zu", panel->name().c_str(), prefix, k);
        // A null is stored too, so that number k stays at index k - 1. placeSpots pairs spots and
        // points by that index, and skipping a gap would shift every later spot.
        spots.push_back(spot);
    }
    return spots;
}
}  // namespace

CarRender* CarRender::create() {
    auto* render = new CarRender();
    // Until autorelease is called the picture belongs to this function alone, so a failed step
    // deletes it directly.
    if (!render->init() || !render->build()) {
        delete render;
        return nullptr;
    }
    render->autorelease();
    return render;
}

// Only a layout that cannot be loaded makes this fail. Without Panel_Car the error is logged and
// the picture is still made, with its car parts left null.
bool CarRender::build() {
    e2d::Node* root = e2d::LayoutReader::load(LayoutFile::kCarRender);
    if (!root) {
        e2d::logError("CarRender: \"%s\" gave no layout", LayoutFile::kCarRender);
        return false;
    }
    addChild(root);

    carPanel_ = e2d::findByName(root, "Panel_Car");
    if (carPanel_) {
        for (int i = 0; i < 3; ++i) {
            water_[i] = e2d::findByName(carPanel_, "FileNode_" + std::to_string(i + 1));
            hide(water_[i]);
        }
        light_ = e2d::findByName(carPanel_, "Particle_Light");
        setZ(light_, kLightZOrder);
        hide(light_);
        // A hidden effect still runs; it waits stopped until showLight starts it.
        if (auto* emitter = dynamic_cast<e2d::ParticleEmitter*>(light_)) emitter->stopSystem();
        for (int i = 0; i < 5; ++i) {
            cars_[i] = e2d::findByName(carPanel_, "Img_Car" + std::to_string(i));
            // Back to front this gives Img_Car0, Img_Car2, Img_Car4, Img_Car3 and Img_Car1, so the
            // top picture in Img_Car1 lies over the four model layers.
            setZ(cars_[i], kCarZOrders[i]);
        }
        e2d::Node* parts[std::size(kParts)];
        for (std::size_t i = 0; i < std::size(kParts); ++i) {
            parts[i] = e2d::findByName(carPanel_, kParts[i].name);
            setZ(parts[i], kParts[i].z);
        }
        tyres_[0] = parts[0];
        tyres_[1] = parts[1];
        lights_[0] = parts[2];
        lights_[1] = parts[3];
        bumper_ = parts[4];
        pattern_ = parts[5];
        hand_ = parts[6];
        code_ = parts[7];
        // Every picture of the car panel takes its texture's size.
        for (e2d::Node* child : carPanel_->children())
            if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(child)) picture->setSizeFromPicture(true);
    } else {
        e2d::logError("CarRender: \"%s\" has no Panel_Car", LayoutFile::kCarRender);
    }

    dirtyPanel_ = e2d::findByName(root, "Panel_Dirty");
    setZ(dirtyPanel_, kDirtyZOrder);
    hide(dirtyPanel_);
    dirty_ = numbered(dirtyPanel_, "Img_Dirty");
    // One entry for each spot, all false, so resetDirtys changes nothing before the first
    // showDirty.
    chosenSpots_.assign(dirty_.size(), false);

    for (int t = 0; t < kHurtTypes; ++t) {
        hurtPanels_[t] = e2d::findByName(root, kHurtPanelNames[t]);
        setZ(hurtPanels_[t], kHurtZOrder);
        hide(hurtPanels_[t]);
        hurt_[t] = numbered(hurtPanels_[t], "Img_Hurt");
    }
    return true;
}

// --- layers and parts -------------------------------------------------------------------------

void CarRender::setModelID(int id) {
    // The number asked for is kept even when no record is found; placeSpots uses it in its log
    // lines.
    modelId_ = id;
    car_ = ItemList::getInstance()->getCarByID(id);
    if (!car_) e2d::logWarning("CarRender: no car %d", id);
    fresh();
}

// May be run again at any time: it starts from the record and the player's choices, not from what
// is on show. Without a record both picture lists are empty, so the layers keep their pictures,
// the body takes BodyTint and the rest is skipped.
void CarRender::fresh() {
    static const std::vector<std::string> noPictures;
    const std::vector<std::string> modelPic = car_ ? car_->getModelPic() : noPictures;
    const std::vector<std::string> topPic = car_ ? car_->getTopPic() : noPictures;
    Player* player = Player::getInstance();

    loadPicture(cars_[0], pictureAt(modelPic, 0));
    // The tint goes on first because a chosen paint further down replaces it. If that paint cannot
    // be resolved, this tint is what remains.
    if (cars_[0]) cars_[0]->setColor(BodyTint);
    loadPicture(cars_[1], pictureAt(topPic, TopPicIndex));
    // The model's remaining pictures go in backwards: entry 3 to Img_Car2, entry 2 to Img_Car3 and
    // entry 1 to Img_Car4.
    loadPicture(cars_[2], pictureAt(modelPic, 3));
    loadPicture(cars_[3], pictureAt(modelPic, 2));
    loadPicture(cars_[4], pictureAt(modelPic, 1));

    if (!car_) return;
    const std::vector<e2d::Vec2> tyrePos = car_->getTyrePos();
    const std::vector<float> tyreScale = car_->getTyreScale();
    // Looked up once for both tyres, so an unknown ID is logged once per refresh and not once per
    // tyre.
    const std::string tyre = decorationPicture(chosenDecoration(player->TyreDecorationId, "tyres"));
    for (int i = 0; i < 2; ++i) {
        if (!tyres_[i]) continue;
        loadPicture(tyres_[i], tyre);
        // Position and scale are taken separately for each tyre: a record with a single position
        // moves the first tyre and leaves the second where it was.
        if (const std::optional<e2d::Vec2> p = entry(tyrePos, i)) tyres_[i]->setPosition(*p);
        if (const std::optional<float> s = entry(tyreScale, i)) tyres_[i]->setScale(*s);
    }

    const std::vector<e2d::Vec2> lightPos = car_->getLightPos();
    const std::string lamp = decorationPicture(chosenDecoration(player->LightDecorationId, "lamps"));
    for (int i = 0; i < 2; ++i) {
        if (!lights_[i]) continue;
        loadPicture(lights_[i], lamp);
        if (const std::optional<e2d::Vec2> p = entry(lightPos, i)) lights_[i]->setPosition(*p);
    }

    if (bumper_) {
        Decoration* bumper = chosenDecoration(player->BumperDecorationId, "bumper");
        // The ID is tested, not the pointer. A positive ID without a record therefore does not
        // fall back to the model's own bumper; it leaves the bumper picture unchanged.
        if (player->BumperDecorationId <= 0) {
            // The model's own bumper; a model without one keeps the layout's.
            const std::vector<Decoration*> own =
                ItemList::getInstance()->getDecorationByType(3, car_->getID());
            if (!own.empty()) bumper = own.front();
        }
        loadPicture(bumper_, decorationPicture(bumper));
        if (const std::optional<e2d::Vec2> p = entry(car_->getBumperPos(), 0)) bumper_->setPosition(*p);
    }

    // The plate is the one part whose decoration comes from the hall car instead of the player, so
    // with no current car the plate picture stays.
    if (player->CurrentCar && player->CurrentCar->CodeDecorationId > 0)
        loadPicture(code_,
                    decorationPicture(chosenDecoration(player->CurrentCar->CodeDecorationId, "plate")));

    if (player->ColorDecorationId > 0 && cars_[0]) {
        // The paint's colour is the CarColor numbered by its place in the list of paints.
        const std::vector<Decoration*> paints = ItemList::getInstance()->getDecorationByType(4, 0);
        auto it = std::find_if(paints.begin(), paints.end(),
                               [&](Decoration* d) { return d && d->getID() == player->ColorDecorationId; });
        if (it != paints.end()) {
            // Colours are numbered from 1. If the paints had the IDs 41, 42 and 43 and 42 were
            // chosen, the iterator would stand at index 1 and colour 2 would be fetched. The order
            // of the paint list thus decides the colour.
            const int position = static_cast<int>(it - paints.begin()) + 1;
            if (CarColor* colour = ItemList::getInstance()->getCarColorByID(position)) {
                cars_[0]->setColor(colour->getColor());
            } else {
                e2d::logWarning("CarRender: no colour %d for paint %d", position, player->ColorDecorationId);
            }
        } else {
            e2d::logWarning("CarRender: %d is not a paint", player->ColorDecorationId);
        }
    }

    if (pattern_) {
        loadPicture(pattern_, decorationPicture(chosenDecoration(player->PatternDecorationId, "pattern")));
        if (const std::optional<e2d::Vec2> p = entry(car_->getDrawPos(), 0)) pattern_->setPosition(*p);
    }

    placeSpots(dirty_, car_->getBlotPos());
    // Index 0 holds grooves, 1 oil and 2 cracks. showHurtByType picks its ranges in the same
    // order, so the two must be changed together.
    placeSpots(hurt_[0], car_->getGroovePos());
    placeSpots(hurt_[1], car_->getOilPos());
    placeSpots(hurt_[2], car_->getCrackPos());

    const std::vector<e2d::Vec2> waterPos = car_->getWaterPos();
    for (int i = 0; i < 3; ++i) {
        const std::optional<e2d::Vec2> p = entry(waterPos, i);
        if (water_[i] && p) water_[i]->setPosition(*p);
    }
}

// Spot k takes point k. Surplus points are ignored, and a spot without a point is logged and stays
// where it is.
void CarRender::placeSpots(const std::vector<e2d::Node*>& spots, const std::vector<e2d::Vec2>& points) {
    for (std::size_t k = 0; k < spots.size(); ++k) {
        if (!spots[k]) continue;
        if (k >= points.size()) {
            e2d::logWarning("CarRender: car %d has no place for %s", modelId_, spots[k]->name().c_str());
            continue;
        }
        spots[k]->setPosition(points[k]);
    }
}

// --- spots ------------------------------------------------------------------------------------

std::vector<bool> CarRender::chooseSpots(const std::vector<e2d::Node*>& spots,
                                         const std::vector<int>& range) {
    const int lo = range.size() > 0 ? range[0] : 0;
    const int hi = range.size() > 1 ? range[1] : 0;
    // The call takes the start and the width of the range, not its two ends: {3, 6} is passed as 3
    // and 3. An empty range is passed as 0 and 0.
    const int count = GTools::getInstance()->random(lo, hi - lo);

    // Only spots that exist are shuffled, so gaps in the numbering neither use up a random draw
    // nor count as shown.
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < spots.size(); ++k)
        if (spots[k]) order.push_back(k);
    // Here i is one more than the slot being filled. Four spots take three draws, modulo 4, 3 and
    // 2; another direction or modulus would give other spots for the same random stream.
    for (std::size_t i = order.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::size_t>(e2d::rand()) % i;
        std::swap(order[i - 1], order[j]);
    }

    std::vector<bool> chosen(spots.size(), false);
    for (std::size_t n = 0; n < order.size(); ++n) {
        e2d::Node* spot = spots[order[n]];
        // The first count entries of the shuffled order are shown. With order 2, 0, 1 and a count
        // of 2, spots 2 and 0 appear with tag 1, spot 1 is hidden with tag 0, and the result is
        // true, false, true. The comparison is signed, so a negative count shows none.
        const bool shown = static_cast<int>(n) < count;
        spot->setVisible(shown);
        spot->setTag(shown ? kTreat : kDone);
        chosen[order[n]] = shown;
    }
    return chosen;
}

void CarRender::showDirty() {
    if (!car_) return;
    if (dirtyPanel_) dirtyPanel_->setVisible(true);
    const std::vector<int> range = car_->getBlotRange();
    for (e2d::Node* spot : dirty_) {
        if (!spot) continue;
        // The water fades in on its own while the spot itself fades out.
        spot->setOpacityCascades(false);
        if (e2d::Node* water = getWater(spot)) water->setOpacity(0);
    }
    // Kept because the tags lose this choice as spots are treated; resetDirtys restores them from
    // here.
    chosenSpots_ = chooseSpots(dirty_, range);
}

void CarRender::showHurtByType(int type) {
    if (!car_) return;
    // Hidden before the type is checked, so a type outside 1 to 3 simply clears the damage from
    // view.
    for (e2d::Node* panel : hurtPanels_) hide(panel);
    if (type < 1 || type > kHurtTypes) return;
    const std::vector<int> range = type == 1   ? car_->getGrooveRange()
                                   : type == 2 ? car_->getOilRange()
                                               : car_->getCrackRange();
    if (e2d::Node* panel = hurtPanels_[type - 1]) panel->setVisible(true);
    chooseSpots(hurt_[type - 1], range);
}

std::vector<e2d::Node*> CarRender::getDirtys() const {
    std::vector<e2d::Node*> list;
    for (e2d::Node* spot : dirty_)
        if (spot && spot->tag() == kTreat) list.push_back(spot);
    return list;
}

std::vector<e2d::Node*> CarRender::getHurtByType(int type) const {
    std::vector<e2d::Node*> list;
    if (type < 1 || type > kHurtTypes) return list;
    for (e2d::Node* spot : hurt_[type - 1])
        if (spot && spot->tag() >= kTreat) list.push_back(spot);
    return list;
}

void CarRender::resetDirtys() {
    // Only the tag is written, and only for spots of the stored choice; a spot that was not drawn
    // keeps its tag.
    for (std::size_t k = 0; k < dirty_.size(); ++k)
        if (dirty_[k] && k < chosenSpots_.size() && chosenSpots_[k]) dirty_[k]->setTag(kTreat);
}

e2d::ui::Widget* CarRender::getCollisionWidget() const {
    return dynamic_cast<e2d::ui::Widget*>(dirtyPanel_);
}

e2d::Node* CarRender::getWater(e2d::Node* spot) const {
    // The search starts at the spot because each spot's water has the same name.
    return spot ? e2d::findByName(spot, "Img_Water") : nullptr;
}

const std::vector<e2d::Node*>& CarRender::hurtSpots(int type) const {
    // A reference is returned, so the empty list has to outlive the call.
    static const std::vector<e2d::Node*> none;
    return type >= 1 && type <= kHurtTypes ? hurt_[type - 1] : none;
}

e2d::Node* CarRender::hurtPanel(int type) const {
    return type >= 1 && type <= kHurtTypes ? hurtPanels_[type - 1] : nullptr;
}

// --- effects ----------------------------------------------------------------------------------

void CarRender::showLight() {
    if (!light_) return;
    light_->setVisible(true);
    // build left the emitter stopped, so making the node visible is not enough to start the
    // effect.
    if (auto* emitter = dynamic_cast<e2d::ParticleEmitter*>(light_)) emitter->resetSystem();
}

void CarRender::showTyreAction() {
    if (!car_) return;
    // The bounce is reckoned from the record's scale, not the current one, so repeated calls
    // cannot make a tyre grow. A tyre at 0.8 goes to 0.85 in half a second and back to 0.8 in
    // another half.
    const std::vector<float> scales = car_->getTyreScale();
    for (int i = 0; i < 2; ++i) {
        const std::optional<float> s = entry(scales, i);
        if (!tyres_[i] || !s) continue;
        // Ends a bounce still under way, which would otherwise set the scale at the same time as
        // the new one.
        tyres_[i]->stopAllActions();
        tyres_[i]->runAction(e2d::Sequence::create({
            e2d::EaseBounceOut::create(e2d::ScaleTo::create(kTyreBounceTime, *s + kTyreBounce)),
            e2d::EaseBounceOut::create(e2d::ScaleTo::create(kTyreBounceTime, *s)),
        }));
    }
}

void CarRender::showWaterAnimation() {
    if (waterShown_) return;
    // Nothing here clears this again, so later calls return at once and do not restart running
    // water.
    waterShown_ = true;
    static const char* const kIntro[3] = {"animation1", "animation2", "animation3"};
    static const char* const kLoop[3] = {"animation1_0", "animation2_0", "animation3_0"};
    for (int i = 0; i < 3; ++i) {
        e2d::Node* node = water_[i];
        if (!node) continue;
        // Made transparent before it becomes visible, or the water would show at full strength
        // during its delay.
        node->setOpacity(0);
        node->setVisible(true);
        node->stopAllActions();
        const std::string loop = kLoop[i];
        const std::string intro = kIntro[i];
        // With the delays 0.5, 1.5 and 2.5 s and a fade of 1 s, each node starts to fade in just
        // as the one before is fully visible. Their intros start at about 1.5, 2.5 and 3.5 s.
        node->runAction(e2d::Sequence::create({
            e2d::Delay::create(kWaterDelays[i]),
            e2d::FadeIn::create(kWaterFade),
            e2d::Call::create([node, intro, loop] {
                // Each node gets a timeline of its own, made only after its fade. The intro plays
                // once and its end callback starts the loop, so the first node goes from
                // "animation1" to "animation1_0".
                e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kWater);
                if (!timeline) return;
                node->runAction(timeline);
                timeline->play(intro, false,
                               [timeline, loop](const std::string&) { timeline->play(loop, true); });
            }),
        }));
    }
}
