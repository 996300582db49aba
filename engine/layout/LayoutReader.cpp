/*
 * Builds a tree of nodes from a JSON layout file. Each file is parsed, its whole element tree is
 * validated, and only then are nodes made, depth first: create the node, set defaults, read the
 * common, widget and kind-specific properties, then build and attach the children. An element can
 * pull in another layout file, which runs through the same steps on the same builder, with the
 * chain of open files kept on a stack to stop cycles. A broken outermost file yields null, while a
 * broken nested file or particle effect is logged and replaced by an empty node.
 */
#include "engine/layout/LayoutReader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutJson.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/storage/Files.h"
#include "engine/ui/Widgets.h"

namespace e2d {

namespace {

using Value = rapidjson::Value;

// A new kind needs a row in kindOf's table and a case in create and readKind. Without the row,
// validate rejects the file; without the case in create, the element comes out as a plain Node.
enum class Kind { Node, Panel, Picture, Button, Text, AtlasText, ListView, LoadingBar, LayoutNode, Particle };

// Matches the whole string, case included, and leaves out untouched when it answers false.
bool kindOf(const Value& element, Kind& out) {
    static const std::pair<const char*, Kind> kinds[] = {
        {"node", Kind::Node},
        {"panel", Kind::Panel},
        {"picture", Kind::Picture},
        {"button", Kind::Button},
        {"text", Kind::Text},
        {"atlasText", Kind::AtlasText},
        {"listView", Kind::ListView},
        {"loadingBar", Kind::LoadingBar},
        {"layoutNode", Kind::LayoutNode},
        {"particle", Kind::Particle},
    };
    const Value* k = LayoutJson::member(element, "kind");
    if (!k || !k->IsString()) return false;
    const std::string_view kind(k->GetString(), k->GetStringLength());
    for (const auto& n : kinds)
        if (kind == n.first) {
            out = n.second;
            return true;
        }
    return false;
}

// The pointer refers to text owned by the JSON document, so it must not be kept after loadFile
// returns. An unnamed element gives "", which is still fit for a log line.
const char* nameOf(const Value& element) {
    const Value* n = LayoutJson::member(element, "name");
    return n && n->IsString() ? n->GetString() : "";
}

// Deeper than these is a broken file, not a screen.
constexpr int kMaxDepth = 64;
// Counts the files open at once, the outermost included. kMaxDepth, in contrast, counts element
// levels within one file and starts again at 0 for each nested one.
constexpr std::size_t kMaxNesting = 16;

// One Builder serves a whole load: nested() calls loadFile again on the same object, so the two
// path stacks describe the chain from the outermost file to the current one. Elements are read
// straight from the document that loadFile holds on its stack frame, so nothing here may keep a
// Value beyond that call.
class Builder {
  public:
    Node* loadFile(const std::string& path);

  private:
    bool validate(const Value& element, int depth);
    Node* build(const Value& element);
    Node* create(Kind kind, const Value& element);
    Node* nested(const Value& element);
    Node* particle(const Value& element);
    void readCommon(const Value& element, Node* node);
    void readWidget(const Value& element, ui::Widget* widget);
    void readKind(Kind kind, const Value& element, Node* node);
    void addChildren(const Value& element, Node* node);

    // Wrong shapes are left at their defaults with a line naming the element and the property.
    void wrong(const Value& element, const char* property) {
        logWarning("LayoutReader: \"%s\": element \"%s\": property \"%s\" has the wrong shape; ignored",
                   file().c_str(), nameOf(element), property);
    }
    // This and the four readers after it share one contract: an absent key answers false silently,
    // a wrong shape answers false after a warning, and true means out was filled. Callers run a
    // setter only on true, which is what leaves the node's own default in place.
    bool number(const Value& e, const char* key, float& out) {
        const Value* v = LayoutJson::member(e, key);
        if (!v) return false;
        if (LayoutJson::readNumber(*v, out)) return true;
        wrong(e, key);
        return false;
    }
    bool integer(const Value& e, const char* key, int& out) {
        const Value* v = LayoutJson::member(e, key);
        if (!v) return false;
        if (LayoutJson::readInt(*v, out)) return true;
        wrong(e, key);
        return false;
    }
    bool flag(const Value& e, const char* key, bool& out) {
        const Value* v = LayoutJson::member(e, key);
        if (!v) return false;
        if (v->IsBool()) {
            out = v->GetBool();
            return true;
        }
        wrong(e, key);
        return false;
    }
    bool string(const Value& e, const char* key, std::string& out) {
        const Value* v = LayoutJson::member(e, key);
        if (!v) return false;
        if (v->IsString()) {
            // The length is passed along so that a NUL inside the JSON string does not cut it
            // short.
            out.assign(v->GetString(), v->GetStringLength());
            return true;
        }
        wrong(e, key);
        return false;
    }
    // T is deduced from both the target and the reader, so the two must agree: a Vec2 goes with
    // readVec2 or readScale, a uint8_t with readByte.
    template <class T>
    bool shaped(const Value& e, const char* key, T& out, bool (*read)(const Value&, T&)) {
        const Value* v = LayoutJson::member(e, key);
        if (!v) return false;
        if (read(*v, out)) return true;
        wrong(e, key);
        return false;
    }

    const std::string& file() const {
        // The result is a reference, so the empty case needs a string that outlives the call.
        static const std::string none;
        return files_.empty() ? none : files_.back();
    }

    // The file being built last, and the files nesting it: as named and as found.
    std::vector<std::string> files_;
    // Pushed and popped together with files_. Cycles are looked for here because two spellings of
    // one file share a full path, while files_ keeps the name as written for the log.
    std::vector<std::string> fullPaths_;
};

// Answers null when the file cannot be parsed, has no root object or fails validation. The first
// two return before the stacks are touched, so every push below has its pop.
Node* Builder::loadFile(const std::string& path) {
    rapidjson::Document doc;
    if (!LayoutJson::parseFile(path, doc, "LayoutReader")) return nullptr;
    const Value* root = LayoutJson::member(doc, "root");
    if (!root || !root->IsObject()) {
        logError("LayoutReader: \"%s\" has no root element", path.c_str());
        return nullptr;
    }
    // The file goes on the stack before validation because the log lines and nested() read it from
    // there. It comes off after the build, so two siblings may nest the same file; only one still
    // open further up the chain is refused.
    files_.push_back(path);
    fullPaths_.push_back(Files::instance().fullPath(path));
    Node* node = validate(*root, 0) ? build(*root) : nullptr;
    files_.pop_back();
    fullPaths_.pop_back();
    return node;
}

// The whole tree is checked before anything is made, so a broken file makes nothing at all.
bool Builder::validate(const Value& element, int depth) {
    // The root has depth 0, so 65 levels pass and the 66th fails. Testing this first also bounds
    // the recursion here and, since build walks the same tree, there.
    if (depth > kMaxDepth) {
        logError("LayoutReader: \"%s\": elements nested deeper than %d", file().c_str(), kMaxDepth);
        return false;
    }
    Kind kind;
    if (!kindOf(element, kind)) {
        const Value* k = LayoutJson::member(element, "kind");
        // A kind that is present but not a string, such as 5, is reported as unknown with an empty
        // name.
        logError("LayoutReader: \"%s\": element \"%s\" has %s kind \"%s\"", file().c_str(), nameOf(element),
                 k ? "an unknown" : "no", k && k->IsString() ? k->GetString() : "");
        return false;
    }
    const Value* children = LayoutJson::member(element, "children");
    // An element without children is a valid leaf.
    if (!children) return true;
    if (!children->IsArray()) {
        logError("LayoutReader: \"%s\": the children of \"%s\" are not a list", file().c_str(),
                 nameOf(element));
        return false;
    }
    for (const Value& c : children->GetArray()) {
        // One child that is not an object, such as a bare string, fails the whole file.
        if (!c.IsObject()) {
            logError("LayoutReader: \"%s\": a child of \"%s\" is not an element", file().c_str(),
                     nameOf(element));
            return false;
        }
        if (!validate(c, depth + 1)) return false;
    }
    return true;
}

// Expects an element that validate has accepted. The order matters: defaults come before the
// properties so the file can override them, and the z-order is set before the parent attaches the
// node.
Node* Builder::build(const Value& element) {
    Kind kind = Kind::Node;
    // The result can be ignored because validate has already matched this kind.
    kindOf(element, kind);
    Node* node = create(kind, element);
    // A nested file's root keeps its own properties unless the element gives them; its place
    // among its new siblings is the element's alone.
    if (kind == Kind::LayoutNode) node->setZOrder(0);
    // Every layout element passes its colour and opacity on, so a fade or a tint of any node
    // reaches its whole subtree; the file turns it off where it must. (A nested root got the same
    // default in its own file.)
    if (kind != Kind::LayoutNode) {
        // Set before readCommon so that "cascadeOpacity": false or "cascadeColor": false in the
        // element wins.
        node->setOpacityCascades(true);
        node->setColorCascades(true);
    }
    readCommon(element, node);
    // The node's real type decides, not the kind: a layoutNode whose file has a button as its root
    // also takes "touchEnabled" from the outer element.
    if (auto* w = dynamic_cast<ui::Widget*>(node)) readWidget(element, w);
    // Does nothing for a layoutNode, so a picture or text on a nested root can come only from its
    // own file.
    readKind(kind, element, node);
    // For a layoutNode these children join the ones the nested root already got from its own file.
    addChildren(element, node);
    return node;
}

Node* Builder::create(Kind kind, const Value& element) {
    switch (kind) {
        case Kind::Node:
            return Node::create();
        case Kind::Panel:
            return ui::Panel::create();
        case Kind::Picture:
            return ui::ImageView::create();
        case Kind::Button:
            return ui::Button::create();
        case Kind::Text:
            return ui::Text::create();
        case Kind::AtlasText:
            return ui::AtlasText::create();
        case Kind::ListView:
            return ui::ListView::create();
        case Kind::LoadingBar:
            return ui::LoadingBar::create();
        case Kind::LayoutNode:
            return nested(element);
        case Kind::Particle:
            return particle(element);
    }
    return Node::create();
}

// Failure gives an empty node, not null, so the element's name, position and children still apply
// and the rest of the screen is built.
Node* Builder::nested(const Value& element) {
    std::string path;
    if (!string(element, "file", path) || path.empty()) {
        logWarning("LayoutReader: \"%s\": nested layout \"%s\" names no file; left empty", file().c_str(),
                   nameOf(element));
        return Node::create();
    }
    const std::string full = Files::instance().fullPath(path);
    // If a.json nests b.json and that nests a.json again, the stack holds both full paths when the
    // second a.json is met, so the search finds it and the recursion ends. An empty full path is
    // left out of the search, as it identifies no file. The size test stops long chains without a
    // repeat: with 16 files open, a 17th is refused.
    if ((!full.empty() && std::find(fullPaths_.begin(), fullPaths_.end(), full) != fullPaths_.end()) ||
        files_.size() >= kMaxNesting) {
        logWarning("LayoutReader: \"%s\": nested layout \"%s\" would contain itself (\"%s\"); left empty",
                   file().c_str(), nameOf(element), path.c_str());
        return Node::create();
    }
    // A nested file is parsed and validated only now, while its parent is already being built, so
    // its failure cannot undo the outer tree.
    Node* inner = loadFile(path);
    if (!inner) {
        logError("LayoutReader: \"%s\": nested layout \"%s\" from \"%s\" could not be built; left empty",
                 file().c_str(), nameOf(element), path.c_str());
        return Node::create();
    }
    return inner;
}

Node* Builder::particle(const Value& element) {
    std::string path;
    if (string(element, "file", path) && !path.empty()) {
        // A null emitter falls through to the same warning and empty node as a missing file name.
        if (ParticleEmitter* emitter = ParticleEmitter::create(path)) return emitter;
    }
    logWarning(
        "LayoutReader: \"%s\": particle \"%s\" has no usable effect file (\"%s\"); an empty node stands in",
        file().c_str(), nameOf(element), path.c_str());
    return Node::create();
}

// The locals are reused from one property to the next, so each may be read only after its helper
// has answered true. On a nested root, a property absent here keeps what the nested file set.
void Builder::readCommon(const Value& e, Node* node) {
    std::string name;
    if (string(e, "name", name)) node->setName(name);
    int i = 0;
    if (integer(e, "tag", i)) node->setTag(i);
    // addChildren later passes this value to addChild, so it has to be in place before the node is
    // attached.
    if (integer(e, "zOrder", i)) node->setZOrder(i);
    Vec2 v;
    if (shaped(e, "position", v, LayoutJson::readVec2)) node->setPosition(v);
    if (shaped(e, "anchor", v, LayoutJson::readVec2)) node->setAnchor(v);
    if (shaped(e, "scale", v, LayoutJson::readScale)) node->setScale(v.x, v.y);
    float f = 0;
    if (number(e, "rotation", f)) node->setRotation(f);
    Size s;
    // A text's size is the box its string is laid out in.
    if (shaped(e, "size", s, LayoutJson::readSize)) {
        // The test is on the node's type, so a nested layout whose root is a text is sized the
        // same way.
        if (auto* text = dynamic_cast<ui::Text*>(node))
            text->setTextAreaSize(s);
        else
            node->setContentSize(s);
    }
    bool b = false;
    if (flag(e, "visible", b)) node->setVisible(b);
    Color3B c;
    if (shaped(e, "color", c, LayoutJson::readColor3)) node->setColor(c);
    uint8_t o = 0;
    // Read as a byte, so 0 to 255; 0.5 or 300 is reported and the opacity stays as it was.
    if (shaped(e, "opacity", o, LayoutJson::readByte)) node->setOpacity(o);
    if (flag(e, "cascadeOpacity", b)) node->setOpacityCascades(b);
    if (flag(e, "cascadeColor", b)) node->setColorCascades(b);
}

void Builder::readWidget(const Value& e, ui::Widget* w) {
    bool b = false;
    if (flag(e, "touchEnabled", b)) w->setTouchEnabled(b);
    if (flag(e, "swallowTouches", b)) w->setSwallowsTouches(b);
}

void Builder::readKind(Kind kind, const Value& e, Node* node) {
    std::string str;
    float f = 0;
    bool b = false;
    Color3B c3;
    Color4B c4;
    uint8_t o = 0;
    switch (kind) {
        case Kind::Node:
        case Kind::LayoutNode:
        case Kind::Particle:
            break;
        case Kind::Panel:
        // A list takes the panel's background properties first; a panel leaves halfway, and only a
        // list goes on to the rest.
        case Kind::ListView: {
            auto* panel = static_cast<ui::Panel*>(node);
            if (shaped(e, "backgroundColor", c3, LayoutJson::readColor3)) panel->setBackgroundColor(c3);
            if (shaped(e, "backgroundOpacity", o, LayoutJson::readByte)) panel->setBackgroundOpacity(o);
            if (kind == Kind::Panel) break;
            auto* list = static_cast<ui::ListView*>(node);
            // A different direction costs a warning only, and the list's remaining properties are
            // still read.
            if (string(e, "direction", str) && str != "vertical")
                logWarning(
                    "LayoutReader: \"%s\": list \"%s\": only vertical lists; \"%s\" laid out vertically",
                    file().c_str(), nameOf(e), str.c_str());
            if (number(e, "itemMargin", f)) list->setItemMargin(f);
            if (flag(e, "scrollBar", b)) list->setScrollBarShown(b);
            break;
        }
        case Kind::Picture: {
            auto* image = static_cast<ui::ImageView*>(node);
            if (string(e, "picture", str)) image->setPicture(str);
            if (flag(e, "sizeFromPicture", b)) image->setSizeFromPicture(b);
            break;
        }
        case Kind::Button: {
            auto* button = static_cast<ui::Button*>(node);
            std::string pressed, disabled;
            // The three pictures go over in one call, so the results are ignored and a missing one
            // is passed as an empty string. With none of them named, setPictures is not called at
            // all.
            string(e, "pressed", pressed);
            string(e, "disabled", disabled);
            str.clear();
            string(e, "normal", str);
            if (!str.empty() || !pressed.empty() || !disabled.empty())
                button->setPictures(str, pressed, disabled);
            if (flag(e, "sizeFromPicture", b)) button->setSizeFromPicture(b);
            if (string(e, "title", str)) button->setTitleText(str);
            if (string(e, "font", str)) button->setTitleFontName(str);
            if (number(e, "fontSize", f)) button->setTitleFontSize(f);
            if (shaped(e, "textColor", c4, LayoutJson::readColor4)) button->setTitleColor(c4);
            break;
        }
        case Kind::Text: {
            auto* text = static_cast<ui::Text*>(node);
            if (string(e, "font", str)) text->setFontName(str);
            if (number(e, "fontSize", f)) text->setFontSize(f);
            if (shaped(e, "textColor", c4, LayoutJson::readColor4)) text->setTextColor(c4);
            // An unlisted word such as "middle" is reported as a wrong shape and the alignment
            // stays at its default.
            if (string(e, "hAlign", str)) {
                if (str == "left")
                    text->setHorizontalAlignment(ui::TextHAlign::LEFT);
                else if (str == "center")
                    text->setHorizontalAlignment(ui::TextHAlign::CENTER);
                else if (str == "right")
                    text->setHorizontalAlignment(ui::TextHAlign::RIGHT);
                else
                    wrong(e, "hAlign");
            }
            if (string(e, "vAlign", str)) {
                if (str == "top")
                    text->setVerticalAlignment(ui::TextVAlign::TOP);
                else if (str == "center")
                    text->setVerticalAlignment(ui::TextVAlign::CENTER);
                else if (str == "bottom")
                    text->setVerticalAlignment(ui::TextVAlign::BOTTOM);
                else
                    wrong(e, "vAlign");
            }
            // An outline needs both parts: {"size": 2, "color": [0, 0, 0]} is applied, while a
            // missing colour, a negative size or a value that is not an object sets nothing and is
            // reported once for the whole property.
            if (const Value* outline = LayoutJson::member(e, "outline")) {
                float size = 0;
                const Value* os = LayoutJson::member(*outline, "size");
                const Value* oc = LayoutJson::member(*outline, "color");
                if (os && oc && LayoutJson::readNumber(*os, size) && size >= 0 &&
                    LayoutJson::readColor4(*oc, c4))
                    text->setOutline(c4, size);
                else
                    wrong(e, "outline");
            }
            // The string last: the size follows it.
            if (string(e, "text", str)) text->setString(str);
            break;
        }
        case Kind::AtlasText: {
            auto* atlas = static_cast<ui::AtlasText*>(node);
            // All five values go over in one setProperty call, so absent ones need a value here:
            // empty strings, zero sizes and "0" as the first character.
            std::string map, text, start = "0";
            float w = 0, h = 0;
            string(e, "charMap", map);
            number(e, "charWidth", w);
            number(e, "charHeight", h);
            string(e, "text", text);
            // The size is in bytes, so the start character must be a single byte: "" and "é",
            // which takes two in UTF-8, both fall back to "0".
            if (string(e, "startChar", start) && start.size() != 1) {
                wrong(e, "startChar");
                start = "0";
            }
            // One warning covers both sizes and names the width first: with -4 and -2 it names
            // charWidth, and both become 0.
            if (w < 0 || h < 0) {
                wrong(e, w < 0 ? "charWidth" : "charHeight");
                w = std::max(w, 0.0f);
                h = std::max(h, 0.0f);
            }
            atlas->setProperty(text, map, w, h, start[0]);
            break;
        }
        case Kind::LoadingBar: {
            auto* bar = static_cast<ui::LoadingBar*>(node);
            if (string(e, "picture", str)) bar->setPicture(str);
            if (flag(e, "sizeFromPicture", b)) bar->setSizeFromPicture(b);
            if (number(e, "percent", f)) bar->setPercent(f);
            // Only "left" and "right" are known; another word is reported and the bar keeps its
            // direction.
            if (string(e, "direction", str)) {
                if (str == "left")
                    bar->setDirection(ui::LoadingBar::Direction::LEFT);
                else if (str == "right")
                    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
                else
                    wrong(e, "direction");
            }
            break;
        }
    }
}

void Builder::addChildren(const Value& element, Node* node) {
    const Value* children = LayoutJson::member(element, "children");
    if (!children) return;
    // GetArray requires an array, which validate has established, along with every entry being an
    // object of a known kind.
    for (const Value& c : children->GetArray()) {
        // The child's whole subtree is finished before it is attached, so siblings are added in
        // file order, each with the z-order it read.
        Node* child = build(c);
        node->addChild(child, child->zOrder());
    }
}

}  // namespace

// A fresh Builder for each call starts with empty path stacks. The result is null if the outermost
// file is broken.
Node* LayoutReader::load(const std::string& path) {
    Builder builder;
    return builder.loadFile(path);
}

// Null has two causes, a failed load or a root that is not a widget; the second is told apart by
// its warning.
ui::Widget* LayoutReader::loadWidget(const std::string& path) {
    Node* root = load(path);
    if (!root) return nullptr;
    auto* widget = dynamic_cast<ui::Widget*>(root);
    if (!widget) logWarning("LayoutReader::loadWidget: the root of \"%s\" is not a widget", path.c_str());
    return widget;  // a plain root goes with the autorelease pool
}

// Accepts a null root, so the result of a failed load can be passed straight in.
Node* LayoutReader::find(Node* root, const std::string& name) {
    return root ? root->findByName(name) : nullptr;
}

}  // namespace e2d
