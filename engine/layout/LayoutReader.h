#pragma once
// Builds node trees from layout files: JSON text under the names the game uses ("ui/....csb",
// "Minigames/....json"), format in docs/layout-format.md.
//
// - load() gives the autoreleased root, or null (with a log line) for a missing or malformed
//   file or an element kind it does not know. Properties it does not know are ignored; a known
//   property with a value of the wrong shape is ignored with a log line.
// - A nested layout element ("kind": "layoutNode", "file": ...) builds that file's tree in its
//   place: the file's root takes the element's name and whatever else the element gives. A nested
//   file that is missing, broken or nests itself leaves an empty plain node there (logged), so
//   the rest of the screen still builds.
// - A particle element whose effect file is missing or broken becomes an empty plain node of the
//   same name (logged): nothing shows, and positions, visibility and actions still work on it.
// - The children of a list view are its items, in layout order.

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace e2d {

class LayoutReader {
  public:
    static Node* load(const std::string& path);
    // For layouts whose root is a widget (the mini games'); null, logged, when it is not.
    static ui::Widget* loadWidget(const std::string& path);

    // The first node with that name, depth-first in drawing order, the root itself first; it goes
    // into nested layouts, plain nodes and list items alike. Null for a null root or no match.
    static Node* find(Node* root, const std::string& name);
};

inline Node* findByName(Node* root, const std::string& name) {
    return LayoutReader::find(root, name);
}

}  // namespace e2d
