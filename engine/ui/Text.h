#pragma once
// A text widget: a UTF-8 string in a font at a size, a text colour, an optional outline and an
// alignment inside its box. Its content size follows the laid-out string unless a text area is
// set. Drawn through RenderContext::drawText; the renderer owns the fonts.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace e2d::ui {

enum class TextHAlign { LEFT, CENTER, RIGHT };
enum class TextVAlign { TOP, CENTER, BOTTOM };

class Text : public Widget {
  public:
    // What a string measures at a font size, in design units.
    using Measure = std::function<Size(const std::string& utf8, float fontSize)>;

    static Text* create();
    static Text* create(const std::string& utf8, const std::string& fontName, float fontSize);

    void setString(const std::string& utf8);
    const std::string& string() const { return string_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& fontName() const { return fontName_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setTextColor(Color4B c) { textColor_ = c; }
    Color4B textColor() const { return textColor_; }
    // An outline of that colour and width; a size of 0 removes it.
    void setOutline(Color4B c, float size);
    Color4B outlineColor() const { return outlineColor_; }
    float outlineSize() const { return outlineSize_; }
    void setHorizontalAlignment(TextHAlign a) { hAlign_ = a; }
    TextHAlign horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign a) { vAlign_ = a; }
    TextVAlign verticalAlignment() const { return vAlign_; }
    // A fixed box to lay the string out in; a zero size goes back to following the string.
    void setTextAreaSize(Size s);
    Size textAreaSize() const { return area_; }

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

    // A renderer with real font metrics installs its measure here; null restores the estimate
    // (ASCII half a font size wide, anything else a full one, lines 1.2 font sizes apart).
    static void setMeasure(Measure m);
    static Size measure(const std::string& utf8, float fontSize);

  protected:
    Text();
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;

  private:
    void updateSize();

    std::string string_;
    std::string fontName_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 0};
    float outlineSize_ = 0;
    TextHAlign hAlign_ = TextHAlign::LEFT;
    TextVAlign vAlign_ = TextVAlign::TOP;
    Size area_;
};

}  // namespace e2d::ui
