#pragma once
// A button: a normal picture, and optional pressed and disabled pictures shown while a finger is
// held inside it and while it is disabled (without them the normal picture stays). An optional
// title is drawn centred over it. Its size follows the normal picture when sized from picture.
// Anchored at its centre; touch-enabled from the start.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace e2d::ui {

class Button : public Widget {
  public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", int kind = kPictureFile);

    void setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                     int kind = kPictureFile);
    void setNormalPicture(const std::string& path, int kind = kPictureFile);
    void setPressedPicture(const std::string& path, int kind = kPictureFile);
    void setDisabledPicture(const std::string& path, int kind = kPictureFile);
    const std::string& normalPicturePath() const { return normal_.path(); }
    const std::string& pressedPicturePath() const { return pressed_.path(); }
    const std::string& disabledPicturePath() const { return disabled_.path(); }
    // What it shows now: disabled, pressed or normal.
    const Picture& shownPicture() const;

    void setTitleText(const std::string& utf8) { title_ = utf8; }
    const std::string& titleText() const { return title_; }
    void setTitleFontName(const std::string& name) { titleFont_ = name; }
    const std::string& titleFontName() const { return titleFont_; }
    void setTitleFontSize(float size) { titleSize_ = size > 0 ? size : 0; }
    float titleFontSize() const { return titleSize_; }
    void setTitleColor(Color4B c) { titleColor_ = c; }
    Color4B titleColor() const { return titleColor_; }

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    Button();
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    Size pictureSize() const override { return normal_.size(); }

  private:
    Picture normal_, pressed_, disabled_;
    std::string title_;
    std::string titleFont_;
    float titleSize_ = 24;
    Color4B titleColor_{255, 255, 255, 255};
};

}  // namespace e2d::ui
