#pragma once
// A container widget with a custom size and an optional flat background colour, drawn when the
// background's opacity is above 0 (the default is 0: no background). Anchored bottom left.

#include "engine/ui/Widget.h"

namespace e2d::ui {

class Panel : public Widget {
  public:
    static Panel* create();
    static Panel* create(Size size);

    void setBackgroundColor(Color3B c) { backgroundColor_ = c; }
    Color3B backgroundColor() const { return backgroundColor_; }
    void setBackgroundOpacity(uint8_t o) { backgroundOpacity_ = o; }
    uint8_t backgroundOpacity() const { return backgroundOpacity_; }

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    Panel();
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;

  private:
    Color3B backgroundColor_ = Color3B::WHITE;
    uint8_t backgroundOpacity_ = 0;
};

}  // namespace e2d::ui
