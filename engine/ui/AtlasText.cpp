/*
 * Draws a string as one row of fixed-size cells cut from a map texture. setProperty stores the
 * cell size and first code, loads the map and then sets the string, which in turn sets the content
 * size from the cell size and the string length. At draw time cellFor turns each byte into a
 * source rectangle, and bytes outside the grid draw nothing. Cloning copies the finished state
 * across field by field.
 */
#include "engine/ui/AtlasText.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"

namespace e2d::ui {

AtlasText* AtlasText::create() {
    auto* a = new AtlasText();
    // On failure the object is deleted by hand, since autorelease has not been called on it yet;
    // callers get null.
    if (!a->init()) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

AtlasText* AtlasText::create(const std::string& utf8, const std::string& charMapPath, float charWidth,
                             float charHeight, char startChar) {
    AtlasText* a = create();
    if (a) a->setProperty(utf8, charMapPath, charWidth, charHeight, startChar);
    return a;
}

void AtlasText::setProperty(const std::string& utf8, const std::string& charMapPath, float charWidth,
                            float charHeight, char startChar) {
    // Negative and NaN sizes become 0, the value cellFor rejects before it divides by the cell
    // size.
    charWidth_ = charWidth > 0 ? charWidth : 0;
    charHeight_ = charHeight > 0 ? charHeight : 0;
    if (charWidth_ == 0 || charHeight_ == 0)
        logWarning("AtlasText: empty cells for %s; nothing shown", charMapPath.c_str());
    startChar_ = startChar;
    // A missing map gets a placeholder one row of ten cells wide.
    map_.load(charMapPath, kPictureFile, Size(charWidth_ * 10, charHeight_), "AtlasText");
    // Comes last because updateSize multiplies the cell size stored above.
    setString(utf8);
}

void AtlasText::setString(const std::string& utf8) {
    string_ = utf8;
    updateSize();
}

void AtlasText::updateSize() {
    // An empty string gives 0 by 0; five bytes in cells 12 wide and 16 high give 60 by 16.
    setContentSize(Size(charWidth_ * static_cast<float>(string_.size()), string_.empty() ? 0 : charHeight_));
}

bool AtlasText::cellFor(char c, Rect& cell) const {
    Texture* t = map_.texture();
    if (!t || charWidth_ <= 0 || charHeight_ <= 0) return false;
    // Rounding down leaves out a partial cell at the right or bottom edge.
    int columns = static_cast<int>(std::floor(t->size().width / charWidth_));
    int rows = static_cast<int>(std::floor(t->size().height / charHeight_));
    // Going through unsigned char keeps codes above 127 from turning negative where char is
    // signed. With a 128 by 64 map, cells of 16 by 32 and start '0', there are 8 columns and 2
    // rows; '9' has index 9, so column 1, row 1, and its cell starts at (16, 32).
    int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(startChar_);
    if (columns <= 0 || index < 0 || index >= columns * rows) return false;
    cell = Rect(static_cast<float>(index % columns) * charWidth_,
                static_cast<float>(index / columns) * charHeight_, charWidth_, charHeight_);
    return true;
}

void AtlasText::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    Texture* t = map_.texture();
    if (!t) return;
    for (std::size_t i = 0; i < string_.size(); ++i) {
        Rect cell;
        // A skipped character still takes up its place, because x comes from i and not from a
        // count of drawn cells.
        if (!cellFor(string_[i], cell)) continue;
        ctx.drawTexture(*t, cell, Rect(static_cast<float>(i) * charWidth_, 0, charWidth_, charHeight_), world,
                        color, opacity);
    }
}

Widget* AtlasText::createCloneInstance() const {
    return AtlasText::create();
}

void AtlasText::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* a = dynamic_cast<const AtlasText*>(&from);
    if (!a) return;
    // The fields are assigned directly instead of through setProperty, so the map is not loaded
    // again.
    string_ = a->string_;
    map_ = a->map_;
    charWidth_ = a->charWidth_;
    charHeight_ = a->charHeight_;
    startChar_ = a->startChar_;
    setContentSize(a->contentSize());
}

}  // namespace e2d::ui
