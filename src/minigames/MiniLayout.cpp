/*
 * Loads the mini games' layout files and adjusts the elements found in them. A screen calls load
 * first and stops there on null; the element helpers below accept a null pointer and do nothing
 * with it, so results of find can go straight in.
 */
#include "minigames/MiniLayout.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

e2d::ui::Widget* MiniLayout::load(const char* file) {
    e2d::ui::Widget* root = e2d::LayoutReader::loadWidget(file);
    if (!root) e2d::logError("Mini games: the layout %s could not be built; the screen stays empty", file);
    return root;
}

void MiniLayout::missing(const char* name, const char* file) {
    e2d::logError("Mini games: %s has no element \"%s\"; its step is skipped", file, name);
}

bool MiniLayout::isChinese() {
    return e2d::App::currentLanguage() == 1;
}

e2d::Size MiniLayout::winSize() {
    return e2d::Engine::instance().winSize();
}

// The cast picks the setter by the element's real type; an element of another type, or null, is
// left alone without a log line.
void MiniLayout::setPicture(e2d::Node* element, const std::string& path) {
    if (auto* image = dynamic_cast<e2d::ui::ImageView*>(element))
        image->setPicture(path);
    else if (auto* button = dynamic_cast<e2d::ui::Button*>(element))
        button->setNormalPicture(path);
}

void MiniLayout::sizeFromPicture(e2d::Node* element) {
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(element)) widget->setSizeFromPicture(true);
}

void MiniLayout::popIn(e2d::Node* element, float delay) {
    if (!element) return;
    // Stops every action on the element, not just an earlier pop-in, so two scale sequences never
    // compete.
    element->stopAllActions();
    element->setScale(0);
    element->runAction(
        e2d::Sequence::create({e2d::Delay::create(delay), e2d::ScaleTo::create(0.1f, 1.3f),
                               e2d::ScaleTo::create(0.1f, 0.9f), e2d::ScaleTo::create(0.1f, 1.0f)}));
}
