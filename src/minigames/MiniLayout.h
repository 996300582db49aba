#pragma once
// What every mini-game screen does with its layout file, guarded: an element the file lacks is
// logged with its name and the file, and the step that needs it is skipped.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class MiniLayout {
  public:
    // The file's root widget, or null (logged).
    static e2d::ui::Widget* load(const char* file);

    // The element of that name and kind under root, or null with a log line naming it and the file.
    template <class T = e2d::Node>
    static T* find(e2d::Node* root, const char* name, const char* file) {
        T* found = dynamic_cast<T*>(root ? root->findByName(name) : nullptr);
        if (!found) missing(name, file);
        return found;
    }
    static void missing(const char* name, const char* file);

    static bool isChinese();
    static e2d::Size winSize();

    // A picture or a button's normal picture from the file; the size follows it when asked.
    static void setPicture(e2d::Node* element, const std::string& path);
    static void sizeFromPicture(e2d::Node* element);

    // The panels' pop-in: from scale 0, after the delay, to 1.3, 0.9 and 1.0 in 0.1 s each.
    static void popIn(e2d::Node* element, float delay);
};
