#pragma once
// A small stage for pixel tests: a tree under a root node, drawn by the software renderer into a
// frame whose design points are its pixels (y up, so design (x, y) is pixel (x, H - 1 - y)).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

namespace e2d::test {

inline Texture* solidTexture(int w, int h, Color4B c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture::create(w, h, std::move(px));
}

// Blue with a red 4 x 4 mark in its top left corner (texture rows go down).
inline Texture* markedTexture(int w, int h) {
    Texture* t = solidTexture(w, h, Color4B(0, 0, 255, 255));
    auto& px = t->pixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            px[i] = 255;
            px[i + 2] = 0;
        }
    return t;
}

// A sprite with its origin at its position.
inline Sprite* picture(Texture* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchor(Vec2(0, 0));
    s->setPosition(x, y);
    return s;
}

class RenderFixture : public ::testing::Test {
  protected:
    static constexpr int kW = 200, kH = 100;

    void SetUp() override {
        view_ = View::create("pixels");
        view_->setFrameSize(Size(kW, kH));
        view_->setDesignResolution(kW, kH, FitPolicy::ShowAll);
        root_ = Node::create();
    }
    void TearDown() override {
        root_.reset();
        view_.reset();
        AutoreleasePool::drain();
        if (!files_.empty()) std::filesystem::remove_all(files_);
    }

    // A PNG file of the picture in a folder of the test's own; its absolute path.
    std::string pictureFile(const std::string& name, const Image& picture) {
        if (files_.empty()) {
            files_ = std::filesystem::temp_directory_path().string() + "/render-test-" +
                     std::to_string(::getpid());
            std::filesystem::create_directories(files_);
        }
        std::string path = files_ + "/" + name + ".png";
        ImageCodec::writePng(path, picture, true);
        return path;
    }

    void render() { ASSERT_TRUE(renderer_.render(root_.get(), view_.get())); }
    // The pixel under a design point.
    Color4B at(int x, int y) const { return renderer_.pixel(x, kH - 1 - y); }
    // Writes the frame where E2D_RENDER_DUMP points, to look at a failing case.
    void dump(const std::string& name) const {
        if (const char* dir = std::getenv("E2D_RENDER_DUMP"))
            ImageCodec::writePng(std::string(dir) + "/" + name + ".png", renderer_.screenshot());
    }

    Ref<View> view_;
    Ref<Node> root_;
    SoftwareRenderer renderer_;
    std::string files_;
};

inline Image solidImage(int w, int h, Color4B c) {
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.set(x, y, c);
    return im;
}

inline bool close(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace e2d::test
