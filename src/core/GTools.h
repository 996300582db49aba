#pragma once
// Small services the screens share: local time and date, a countdown text, world positions,
// layout against the 960 x 640 design, the game's one random-number function, a splitter for the
// configuration records, the system language, the day-change test of the daily reward and the
// placement of the shell's ad views in device pixels. Keeps no state between calls.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace e2d {
class Node;
}

// Codes of autoLayoutNode; a list of them ends with 0.
using LayoutCode = int;

class GTools {
  public:
    static GTools* getInstance();

    // Whole seconds since the epoch.
    std::int64_t currentMachineTime();
    // Hour (0..23), minute, second of the local time.
    std::vector<int> currentTimeOfHour();
    // Month (0..11) and day of month (1..31) of the local date.
    std::vector<int> currentDate();
    // "mm:ss"; whole hours are dropped.
    std::string intToTime(int seconds);
    // Items cut at each separator; an empty item before a separator stays, none at the end.
    std::vector<std::string> splitString(const std::string& text, const std::string& separator);

    int getCurrentSysLanguage();
    bool isChineseLanguage();
    // True when today's month or day differs from the last sign-in's.
    bool isNewDay();

    e2d::Vec2 toWorldPoint(e2d::Node* node);
    e2d::Rect toWorldRect(e2d::Node* node);
    void layoutScale(e2d::Node* node);
    void layoutScaleX(e2d::Node* node);
    void layoutTop(e2d::Node* node);
    void layoutRight(e2d::Node* node);
    void layoutCenter(e2d::Node* node);
    // A screen's background, laid out for the 960 x 640 design, falls short of a window squarer
    // or wider than that: scaled up keeping its shape until it covers the window, and centred on
    // it. One that covers the window already is left as it is.
    void coverWindow(e2d::Node* node);
    // The same for a strip along the top or bottom: only stretched across, centred across.
    void coverWindowWidth(e2d::Node* node);
    // autoLayoutNode(node, 8, 9, 0): applies the codes in order up to the first that is 0 or less.
    template <class... Codes>
    void autoLayoutNode(e2d::Node* node, Codes... codes) {
        applyLayoutCodes(node, {static_cast<LayoutCode>(codes)...});
    }
    void applyLayoutCodes(e2d::Node* node, const std::vector<LayoutCode>& codes);

    // start + rand() % count: a value of start .. start + count - 1. A count of 0 or less gives the
    // start; one value is drawn either way.
    int random(int start, int count);

    // The native ad over one half of the window: 0 bottom, 1 top, 2 left, 3 right.
    void showNativeAd(int type, bool unused);
    void showNativeWithRect(const e2d::Rect& designRect, bool fullWidth);
    void showOptAdWithRect(const e2d::Rect& designRect);
    bool canShowRandomPopAd();

  private:
    GTools() = default;
};
