#pragma once
// The drawing surface: its frame size in device pixels and the design resolution the game lays
// itself out in. With the show-all fit the whole design is visible, scaled uniformly, with borders
// where the aspect ratios differ.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

enum class FitPolicy { ShowAll };

class View : public Object {
  public:
    // A view over the device's surface (its size comes from Engine::setDeviceFrameSize).
    static View* create(const std::string& name);
    const std::string& name() const { return name_; }

    Size frameSize() const { return frame_; }
    void setFrameSize(Size s);
    void setDesignResolution(float width, float height, FitPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    Size designSize() const { return hasDesign_ ? design_ : frame_; }
    FitPolicy policy() const { return policy_; }
    // Device pixels per design unit, and where the design sits in the frame (in pixels).
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    Rect viewport() const { return viewport_; }

    // Device pixels have their origin at the top left, y down; design points at the bottom left.
    Vec2 toDesign(Vec2 pixel) const;
    Vec2 toPixels(Vec2 design) const;

  private:
    explicit View(std::string name) : name_(std::move(name)) {}
    void refit();

    std::string name_;
    Size frame_;
    Size design_;
    bool hasDesign_ = false;
    FitPolicy policy_ = FitPolicy::ShowAll;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_;
};

}  // namespace e2d
