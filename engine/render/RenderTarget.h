#pragma once
// An offscreen picture that subtrees are drawn into, shown as a node and saved as a JPEG file.
//
//   target->begin();          // the picture is cleared to transparent
//   target->visit(form);      // the form as it is on the screen now, and its subtree
//   target->visit(logo);      // a node in no tree: drawn at its own transform
//   target->end();
//   target->saveToFile("photo.jpg", false, [](RenderTarget* t, const std::string& path) { ... });
//
// The picture is W x H pixels over design space (one design unit a pixel, origin bottom left). As
// a node its content size is W x H and it draws its picture over it; it is a picture only after
// end(). The save writes the picture as it is at the call into Files::writablePath() + the name,
// on a worker, and calls back on the main thread in the next frame (PictureSaver); destroying the
// target first, or removing it with clean-up (the way a closing form goes), drops the call.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PictureSaver.h"
#include "engine/render/Surface.h"
#include "engine/scene/Node.h"

namespace e2d {

class Canvas;
class Texture;

class RenderTarget : public Node {
  public:
    // Sizes are clamped to 1..Surface::kMaxSide (logged).
    static RenderTarget* create(int width, int height);
    ~RenderTarget() override;

    int pixelWidth() const { return surface_.width(); }
    int pixelHeight() const { return surface_.height(); }

    void begin();
    // Draws the node and its subtree in their present state; only between begin() and end().
    void visit(Node* node);
    void end();
    bool isDrawing() const { return canvas_ != nullptr; }

    // Every node the visits since begin() reached and did not skip as hidden, in drawing order.
    // The pointers are for looking at right away: the nodes belong to their trees.
    const std::vector<Node*>& visitedNodes() const { return visited_; }
    // The visit roots, in order.
    const std::vector<Node*>& visitRoots() const { return roots_; }

    Image picture() const { return surface_.toImage(); }
    Texture* texture() const { return texture_.get(); }

    using SaveDone = PictureSaver::Done;
    // False (logged, nothing called back) for an empty name. JPEG keeps no alpha: withAlpha is
    // noted in the log and the picture is laid over black either way.
    bool saveToFile(const std::string& relativeName, bool withAlpha = false, SaveDone done = nullptr);

    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;
    void cleanup() override;

  private:
    RenderTarget() = default;
    bool initWithSize(int width, int height);
    void record(Node* node);

    Surface surface_;
    std::unique_ptr<Canvas> canvas_;
    Ref<Texture> texture_;
    std::vector<Node*> visited_;
    std::vector<Node*> roots_;
};

}  // namespace e2d
