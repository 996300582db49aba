#pragma once
// A string drawn from a character-map picture: a grid of equal cells, left to right and top to
// bottom, the first cell holding startChar and each next cell the next character code. Its size
// is one cell high and one cell wide per character. Characters the map lacks leave their cell
// empty. Anchored at its centre.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace e2d::ui {

class AtlasText : public Widget {
  public:
    static AtlasText* create();
    static AtlasText* create(const std::string& utf8, const std::string& charMapPath, float charWidth,
                             float charHeight, char startChar);

    void setProperty(const std::string& utf8, const std::string& charMapPath, float charWidth,
                     float charHeight, char startChar);
    void setString(const std::string& utf8);
    const std::string& string() const { return string_; }
    const std::string& charMapPath() const { return map_.path(); }
    float charWidth() const { return charWidth_; }
    float charHeight() const { return charHeight_; }
    char startChar() const { return startChar_; }
    // The cell a character comes from, in map pixels (origin top left); false when the map lacks it.
    bool cellFor(char c, Rect& cell) const;

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    AtlasText() = default;
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;

  private:
    void updateSize();

    std::string string_;
    Picture map_;
    float charWidth_ = 0, charHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace e2d::ui
