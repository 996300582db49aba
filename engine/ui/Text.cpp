/*
 * Keeps a text widget's content size in step with its string, font size and outline, and hands the
 * string with its style to the render context. The setters that affect layout go through
 * updateSize, which uses the fixed text area if there is one and otherwise measures the string.
 * Measuring uses one function shared by all texts, with a rough estimate when none is installed.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/RenderContext.h"

namespace e2d::ui {

namespace {
// A function-local static is built on first use, so a measure can be installed during static
// initialisation of another source file.
Text::Measure& installedMeasure() {
    static Text::Measure m;
    return m;
}

// The widest line sets the width. At size 20, "ab" followed by a newline measures 20 wide and,
// with its empty second line, 2 * 20 * 1.2 = 48 high. Continuation bytes (0x80 to 0xBF) match no
// branch, so a multi-byte character counts once.
Size estimate(const std::string& s, float fontSize) {
    float width = 0, line = 0;
    int lines = s.empty() ? 0 : 1;
    for (unsigned char c : s) {
        if (c == '\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
        } else if (c < 0x80) {
            line += fontSize * 0.5f;
        } else if (c >= 0xC0) {  // the lead byte of a multi-byte character
            line += fontSize;
        }
    }
    // The last line has no newline after it to record its width.
    width = std::max(width, line);
    return Size(width, lines * fontSize * 1.2f);
}
}  // namespace

Text* Text::create() {
    auto* t = new Text();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Text* Text::create(const std::string& utf8, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(utf8);
    return t;
}

Text::Text() = default;

void Text::setMeasure(Measure m) {
    // Installing a measure does not resize existing texts; each keeps its size until updateSize
    // runs on it again.
    installedMeasure() = std::move(m);
}

Size Text::measure(const std::string& utf8, float fontSize) {
    const Measure& m = installedMeasure();
    return m ? m(utf8, fontSize) : estimate(utf8, fontSize);
}

void Text::setString(const std::string& utf8) {
    string_ = utf8;
    updateSize();
}

void Text::setFontSize(float size) {
    // Negative sizes and NaN become 0.
    fontSize_ = size > 0 ? size : 0;
    updateSize();
}

void Text::setOutline(Color4B c, float size) {
    outlineColor_ = c;
    outlineSize_ = size > 0 ? size : 0;
    updateSize();
}

void Text::setTextAreaSize(Size s) {
    area_ = Size(std::max(0.0f, s.width), std::max(0.0f, s.height));
    updateSize();
}

void Text::updateSize() {
    // One positive side is enough to fix the box: an area of (200, 0) gives a content height of 0,
    // whatever the string.
    if (area_.width > 0 || area_.height > 0) {
        setContentSize(area_);
        return;
    }
    Size s = measure(string_, fontSize_);
    // The outline adds its width on both sides, so an outline of 2 makes a 50 x 24 string 54 x 28.
    // An empty string gets no outline margin.
    if (!string_.empty()) s = Size(s.width + 2 * outlineSize_, s.height + 2 * outlineSize_);
    setContentSize(s);
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* t = dynamic_cast<const Text*>(&from);
    if (!t) return;
    string_ = t->string_;
    fontName_ = t->fontName_;
    fontSize_ = t->fontSize_;
    textColor_ = t->textColor_;
    outlineColor_ = t->outlineColor_;
    outlineSize_ = t->outlineSize_;
    hAlign_ = t->hAlign_;
    vAlign_ = t->vAlign_;
    area_ = t->area_;
    // The size is copied and not measured again, so a clone keeps a size set directly on the
    // source.
    setContentSize(t->contentSize());
}

void Text::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (string_.empty()) return;
    RenderContext::TextStyle style;
    style.fontSize = fontSize_;
    style.color = Color4B(static_cast<uint8_t>(textColor_.r * color.r / 255),
                          static_cast<uint8_t>(textColor_.g * color.g / 255),
                          static_cast<uint8_t>(textColor_.b * color.b / 255), textColor_.a);
    style.outline = outlineColor_;
    style.outlineSize = outlineSize_;
    // The context takes alignment as a sign: -1 for left or top, 0 for centre, 1 for right or
    // bottom.
    style.align = hAlign_ == TextHAlign::LEFT ? -1 : hAlign_ == TextHAlign::CENTER ? 0 : 1;
    style.verticalAlign = vAlign_ == TextVAlign::TOP ? -1 : vAlign_ == TextVAlign::CENTER ? 0 : 1;
    // A fixed text area keeps long strings inside its width.
    style.wrap = area_.width > 0;
    Size s = contentSize();
    ctx.drawText(string_, Rect(0, 0, s.width, s.height), world, style, opacity);
}

}  // namespace e2d::ui
