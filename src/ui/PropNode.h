#pragma once
// The tool the child holds at a cleaning or repair station: the model of the tool's kind playing
// its idle or working animation, a collision panel the station tests against dirt and damage, and
// an optional click callback.
//
// Built empty (hidden, takes no touch) until a tool is set; the model of kind k is the child
// "FileNode_k" of the tool panel, and the tool's AniFile is the timeline run on it, with the
// animation names AniNames[0] (idle, always once) and AniNames[1] (working).

#include <functional>

#include "engine/base/Object.h"
#include "engine/ui/Widget.h"

class Props;

namespace e2d {
class Timeline;
}

class PropNode : public e2d::ui::Widget {
  public:
    using ClickCallback = std::function<void(e2d::ui::Widget*)>;

    // A built widget showing the tool (or nothing for null); null when the layout cannot be built.
    static PropNode* create(Props* data);

    // A null tool changes nothing; otherwise the tool panel shows and takes touches, then refresh.
    void setData(Props* data);
    // The model of the tool's kind, its idle animation started.
    void refresh();
    // Idle (once, whatever loop says) or working (looped when asked) on the shown model.
    void playTouchAni(bool working, bool loop);
    void setClickCallBack(ClickCallback fn) { clickCallback_ = std::move(fn); }
    Props* getData() const { return data_; }
    e2d::ui::Widget* getCollisionWidget() const { return collision_; }
    // Off lets touches on the tool reach what lies below too.
    void setParentSwallow(bool swallow);

    e2d::ui::Widget* getToolPanel() const { return panel_; }
    e2d::Node* getModelNode() const { return model_; }
    e2d::Timeline* getTimeline() const { return timeline_.get(); }

    // A click reaches the callback only while set; the stations write it directly.
    bool ClickEnabled = false;

  protected:
    PropNode() = default;
    bool build();
    Widget* createCloneInstance() const override;
    void copyProperties(const Widget& from) override;
    // A copy builds its own panel.
    void copyChildren(const Widget&) override {}

  private:
    void onPanelClick();

    e2d::ui::Widget* panel_ = nullptr;
    e2d::Node* model_ = nullptr;
    e2d::ui::Widget* collision_ = nullptr;
    ClickCallback clickCallback_;
    Props* data_ = nullptr;
    e2d::Ref<e2d::Timeline> timeline_;
};
