#pragma once
// A bar that shows the part of its picture given by a percentage (0..100, clamped), filled from
// the left or from the right. Anchored at its centre.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace e2d::ui {

class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };  // the end the bar fills from

    static LoadingBar* create();
    static LoadingBar* create(const std::string& path, float percent = 0, int kind = kPictureFile);

    void setPicture(const std::string& path, int kind = kPictureFile);
    const std::string& picturePath() const { return picture_.path(); }
    Texture* texture() const { return picture_.texture(); }
    // Out of range (and NaN) is clamped to 0..100.
    void setPercent(float percent);
    float percent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction direction() const { return direction_; }

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    LoadingBar() = default;
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    Size pictureSize() const override { return picture_.size(); }

  private:
    Picture picture_;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
};

}  // namespace e2d::ui
