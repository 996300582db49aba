#pragma once
// A picture widget: one picture stretched over its content size, tinted by its displayed colour
// and faded by its displayed opacity. Anchored at its centre.

#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace e2d::ui {

class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& path, int kind = kPictureFile);

    // A missing file shows a placeholder of the widget's size (or the cache's default size).
    void setPicture(const std::string& path, int kind = kPictureFile);
    const std::string& picturePath() const { return picture_.path(); }
    Texture* texture() const { return picture_.texture(); }

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    ImageView() = default;
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    Size pictureSize() const override { return picture_.size(); }

  private:
    Picture picture_;
};

}  // namespace e2d::ui
