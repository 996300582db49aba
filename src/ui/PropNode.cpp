/*
 * Shows one tool by keeping a panel of ready-made models and making visible only the one whose
 * number equals the tool's kind. create() builds the panel hidden; setData() reveals it and leads
 * through refresh() to playTouchAni(), which runs the tool's timeline on the chosen model. The
 * tool is held as a plain pointer and never freed here, so it has to outlive its use by the node.
 */
#include "ui/PropNode.h"

#include <string>

#include "core/LayoutFiles.h"
#include "data/Props.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"

namespace {}

PropNode* PropNode::create(Props* data) {
    auto* node = new PropNode();
    // build() has to succeed before setData() is called, because setData() uses panel_ without a
    // check.
    if (!node->init() || !node->build()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    node->data_ = data;
    if (data) node->setData(data);
    return node;
}

bool PropNode::build() {
    e2d::Node* root = e2d::LayoutReader::load(LayoutFile::kProp);
    auto* panel = dynamic_cast<e2d::ui::Widget*>(e2d::findByName(root, "Panel_Parent"));
    if (!panel) {
        e2d::logError("PropNode: \"%s\" has no Panel_Parent", LayoutFile::kProp);
        return false;
    }
    // Keep the panel alive while it moves out of the loaded tree.
    e2d::Ref<e2d::ui::Widget> hold(panel);
    panel->removeFromParent();
    addChild(panel);
    panel_ = panel;
    panel_->setVisible(false);
    panel_->setTouchEnabled(false);
    panel_->onClick([this](e2d::ui::Widget*) { onPanelClick(); });
    collision_ = dynamic_cast<e2d::ui::Widget*>(e2d::findByName(panel_, "Panel_Collision"));
    // Logged but not fatal: the node still works as a picture, and getCollisionWidget() then
    // returns null.
    if (!collision_) e2d::logError("PropNode: \"%s\" has no Panel_Collision", LayoutFile::kProp);
    return true;
}

void PropNode::onPanelClick() {
    if (!ClickEnabled || !clickCallback_) return;
    auto fn = clickCallback_;  // the callback may replace itself
    fn(panel_);
}

void PropNode::setData(Props* data) {
    data_ = data;
    if (!data) return;
    panel_->setVisible(true);
    panel_->setTouchEnabled(true);
    refresh();
}

void PropNode::refresh() {
    if (!data_) return;
    // A kind without a model shows none, rather than animating the last tool's model.
    model_ = nullptr;
    // The child count only bounds the search: with 5 children, FileNode_1 to FileNode_4 are tried,
    // and numbers without a node are skipped.
    const int count = static_cast<int>(panel_->childCount());
    for (int n = 1; n < count; ++n) {
        e2d::Node* child = panel_->childByName("FileNode_" + std::to_string(n));
        if (!child) continue;
        const bool mine = n == data_->getPType();
        child->setVisible(mine);
        if (mine) model_ = child;
    }
    if (!model_) e2d::logWarning("PropNode: no model for tool kind %d", data_->getPType());
    playTouchAni(false, true);
}

void PropNode::playTouchAni(bool working, bool loop) {
    if (!model_ || !data_) return;
    // Stops the timeline of the previous call, so that two never drive the same model at once.
    model_->stopAllActions();
    timeline_ = e2d::Timeline::create(data_->getAniFile());
    if (!timeline_) return;
    model_->runAction(timeline_.get());
    const std::vector<std::string> names = data_->getAniNames();
    // With a single name in the list, idle (index 0) plays, while working (index 1) ends in the
    // warning.
    const std::size_t index = working ? 1 : 0;
    if (index >= names.size()) {
        e2d::logWarning("PropNode: tool %d names no %s animation", data_->getID(),
                        working ? "working" : "idle");
        return;
    }
    // refresh() passes loop as true, but for idle false && true is false, so it plays once.
    timeline_->play(names[index], working && loop);
}

void PropNode::setParentSwallow(bool swallow) {
    panel_->setSwallowsTouches(swallow);
}

e2d::ui::Widget* PropNode::createCloneInstance() const {
    return PropNode::create(nullptr);
}

void PropNode::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* other = dynamic_cast<const PropNode*>(&from);
    // A source of another widget type gives only the base properties.
    if (!other) return;
    ClickEnabled = other->ClickEnabled;
    clickCallback_ = other->clickCallback_;
    // The copy points at the same tool as its source but starts its own timeline on its own panel.
    setData(other->data_);
    panel_->setSwallowsTouches(other->panel_->swallowsTouches());
}
