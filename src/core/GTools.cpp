/*
 * Answers the screens' questions about time, language and saved dates, lays nodes out against the
 * window, and forwards ad rectangles to the platform SDK in device pixels. The named shortcuts and
 * the header's template hand a code list to applyLayoutCodes, while the cover methods measure a
 * node on screen, scale it, measure again and shift it. Launch must have set the window size and
 * design globals before any layout or ad call, since a zero scale or density flattens the result.
 */
#include "core/GTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DesignResolution.h"
#include "engine/base/Clock.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/storage/Store.h"
#include "platform/KivSDK.h"

namespace {

GTools* g_instance = nullptr;

// The layout codes read the design size, which the window size is once launch has set it.
e2d::Size windowSize() {
    return e2d::Engine::instance().winSize();
}

// The cast truncates toward zero: 33 design units at density 1.5 are 49.5, passed on as 49.
int toPixels(float design, float density) {
    return static_cast<int>(design * density);
}

}  // namespace

GTools* GTools::getInstance() {
    if (!g_instance) {
        g_instance = new GTools();
        // The instance lives until process end and is deleted here, so callers must not delete it;
        // the null keeps a later call from returning a dangling pointer.
        e2d::Lifetime::atProcessEnd([] {
            delete g_instance;
            g_instance = nullptr;
        });
    }
    return g_instance;
}

std::int64_t GTools::currentMachineTime() {
    return e2d::WallClock::now();
}

std::vector<int> GTools::currentTimeOfHour() {
    const e2d::LocalTime t = e2d::WallClock::local();
    return {t.hour, t.minute, t.second};
}

std::vector<int> GTools::currentDate() {
    const e2d::LocalTime t = e2d::WallClock::local();
    return {t.month, t.day};
}

std::string GTools::intToTime(int seconds) {
    char text[32];
    // Minutes wrap at 60: 3725 seconds are 62 minutes and 5 seconds, 62 % 60 leaves 2, and the
    // text is 02:05.
    std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

std::vector<std::string> GTools::splitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> items;
    std::string rest = text;
    while (!rest.empty()) {
        // An empty separator counts as not found, so the whole text becomes one item; find would
        // otherwise match at 0 and erase nothing, looping forever.
        const std::size_t at = separator.empty() ? std::string::npos : rest.find(separator);
        if (at == std::string::npos) {
            items.push_back(rest);
            break;
        }
        items.push_back(rest.substr(0, at));
        // Item and separator go together, so a trailing separator leaves nothing to add: "1,,2,"
        // gives 1, an empty item and 2.
        rest.erase(0, at + separator.size());
    }
    return items;
}

int GTools::getCurrentSysLanguage() {
    return e2d::App::currentLanguage();
}

bool GTools::isChineseLanguage() {
    return getCurrentSysLanguage() == static_cast<int>(e2d::Language::Chinese);
}

bool GTools::isNewDay() {
    const std::vector<int> date = currentDate();
    e2d::Store& store = e2d::Store::instance();
    // Values never saved read as 0, and no date has day 0, so a first run counts as new. Nothing
    // is written here: the answer stays true until the date is saved elsewhere.
    return date[0] != store.getInt("Enum_SaveID_LoginMonth", 0) ||
           date[1] != store.getInt("Enum_SaveID_LoginDate", 0);
}

e2d::Vec2 GTools::toWorldPoint(e2d::Node* node) {
    if (!node) return e2d::Vec2();
    e2d::Node* parent = node->parent();
    return parent ? parent->toWorld(node->position()) : node->position();
}

e2d::Rect GTools::toWorldRect(e2d::Node* node) {
    if (!node) return e2d::Rect();
    e2d::Rect box = node->boundingBox();
    // Only the origin is converted; the size stays in the parent's units, unlike screenBox, which
    // measures both corners on screen.
    if (e2d::Node* parent = node->parent()) box.origin = parent->toWorld(box.origin);
    return box;
}

void GTools::layoutScale(e2d::Node* node) {
    if (!node) return;
    node->setScale(node->scaleX() * GAME_SCALE_X, node->scaleY() * GAME_SCALE_Y);
}

void GTools::layoutScaleX(e2d::Node* node) {
    if (!node) return;
    node->setScaleX(node->scaleX() * GAME_SCALE_X);
}

void GTools::layoutTop(e2d::Node* node) {
    applyLayoutCodes(node, {1});
}
void GTools::layoutRight(e2d::Node* node) {
    applyLayoutCodes(node, {4});
}
void GTools::layoutCenter(e2d::Node* node) {
    applyLayoutCodes(node, {5});
}

namespace {

// The node's box in screen coordinates, every corner through its parent.
e2d::Rect screenBox(e2d::Node* node) {
    const e2d::Rect box = node->boundingBox();
    e2d::Node* parent = node->parent();
    if (!parent) return box;
    const e2d::Vec2 a = parent->toWorld(box.origin);
    const e2d::Vec2 b = parent->toWorld(e2d::Vec2(box.maxX(), box.maxY()));
    // A parent that mirrors an axis swaps the corners, so the smaller one becomes the origin and
    // the size stays non-negative.
    return e2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Moves the node by a distance on the screen.
void shiftOnScreen(e2d::Node* node, e2d::Vec2 by) {
    e2d::Node* parent = node->parent();
    if (!parent) {
        node->setPosition(node->position() + by);
        return;
    }
    const e2d::Vec2 at = parent->toWorld(node->position());
    node->setPosition(parent->toLocal(at + by));
}

}  // namespace

void GTools::coverWindow(e2d::Node* node) {
    if (!node) return;
    const e2d::Size win = windowSize();
    e2d::Rect box = screenBox(node);
    if (box.size.width <= 0 || box.size.height <= 0) return;
    if (box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= win.width && box.maxY() >= win.height) return;
    // The larger ratio covers both axes and the 1 prevents shrinking: a 960 x 640 box in a 1136 x
    // 640 window grows by 1.183, to about 1136 x 757.
    const float grow = std::max({1.0f, win.width / box.size.width, win.height / box.size.height});
    node->setScale(node->scaleX() * grow, node->scaleY() * grow);
    // Scaling can move the box's centre, so it is measured again before centring.
    box = screenBox(node);
    shiftOnScreen(node, e2d::Vec2(win.width / 2 - box.midX(), win.height / 2 - box.midY()));
}

void GTools::coverWindowWidth(e2d::Node* node) {
    if (!node) return;
    const e2d::Size win = windowSize();
    e2d::Rect box = screenBox(node);
    if (box.size.width <= 0) return;
    if (box.minX() <= 0 && box.maxX() >= win.width) return;
    node->setScaleX(node->scaleX() * std::max(1.0f, win.width / box.size.width));
    box = screenBox(node);
    // The zero vertical shift keeps the strip at its edge.
    shiftOnScreen(node, e2d::Vec2(win.width / 2 - box.midX(), 0));
}

void GTools::applyLayoutCodes(e2d::Node* node, const std::vector<LayoutCode>& codes) {
    if (!node) return;
    for (LayoutCode code : codes) {
        if (code <= 0) break;
        const e2d::Size win = windowSize();
        switch (code) {
            case 1:
                // Keeps the design's distance from the top: y 600 is 40 below 640, so a window 720
                // high puts it at 680. Applying the code again would add another 80.
                node->setPositionY(win.height - (640 - node->positionY()));
                break;
            case 4:
                node->setPositionX(win.width - (960 - node->positionX()));
                break;
            case 5:
                node->setPosition(win.width / 2, win.height / 2);
                break;
            case 6:
            case 9:  // centre horizontally, then bottom (y stays)
                node->setPositionX(win.width / 2);
                break;
            case 8:
                node->setPositionX(win.width / 2);
                node->setPositionY(win.height - (640 - node->positionY()));
                break;
            default:  // 2 (bottom), 3 (left) and unknown codes leave the element where it is
                break;
        }
    }
}

int GTools::random(int start, int count) {
    const int r = e2d::rand();
    // An empty range (a configured lo_hi with equal ends) yields its start.
    if (count <= 0) return start;
    return start + r % count;
}

void GTools::showNativeAd(int type, bool /*unused*/) {
    const e2d::Size win = windowSize();
    // Halves of the window in device pixels, computed in double and truncated.
    const int halfW = static_cast<int>(static_cast<double>(win.width) * GAME_DESTINY_X / 2);
    const int halfH = static_cast<int>(static_cast<double>(win.height) * GAME_DESTINY_Y / 2);
    KivSDK* sdk = KivSDK::getInstance();
    switch (type) {
        case 0:
            // The lower half starts at halfH and the upper at 0, so y runs downwards here, unlike
            // in the layout codes.
            sdk->showNativeAdWithRect(-1, halfH, -1, halfH, 0);
            break;
        case 1:
            sdk->showNativeAdWithRect(-1, 0, -1, halfH, 0);
            break;
        case 2:
            sdk->showNativeAdWithRect(0, 0, halfW, -1, 0);
            break;
        case 3:
            sdk->showNativeAdWithRect(halfW, 0, halfW, -1, 0);
            break;
        default:
            break;
    }
}

void GTools::showNativeWithRect(const e2d::Rect& designRect, bool fullWidth) {
    // Full width replaces only x with -1; the width still comes from the rectangle.
    const int x = fullWidth ? -1 : toPixels(designRect.origin.x, GAME_DESTINY_X);
    KivSDK::getInstance()->showNativeAdWithRect(x, toPixels(designRect.origin.y, GAME_DESTINY_Y),
                                                toPixels(designRect.size.width, GAME_DESTINY_X),
                                                toPixels(designRect.size.height, GAME_DESTINY_Y), 0);
}

void GTools::showOptAdWithRect(const e2d::Rect& designRect) {
    KivSDK::getInstance()->showOptAD(
        toPixels(designRect.origin.x, GAME_DESTINY_X), toPixels(designRect.origin.y, GAME_DESTINY_Y),
        toPixels(designRect.size.width, GAME_DESTINY_X), toPixels(designRect.size.height, GAME_DESTINY_Y));
}

bool GTools::canShowRandomPopAd() {
    return true;
}
