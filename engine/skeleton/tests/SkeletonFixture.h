/*
 * Gives a test a scene whose time it advances by hand, and turns what a skeleton draws into values
 * that can be compared. SetUp() redirects the asset root and starts the scene, add() loads a
 * skeleton into it, and frames() steps the engine that drives it. drawOf() runs a node's draw()
 * against a recording context, and drawnRegions() maps the recorded calls back to atlas names. The
 * file root, engine and texture cache are shared by the whole process, so TearDown() resets them.
 */
#pragma once
// A running scene on the stepped clock with the asset root at the fixtures, scratch files for
// broken input, and a drawing context that writes down what a skeleton draws.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/Files.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace skeleton_test {

constexpr float kFrame = 1.0f / 60;

class SkeletonFixture : public ::testing::Test {
  protected:
    // The root is saved before it is changed, as TearDown() puts it back. assetRoot() is called
    // here and not in a constructor so that a derived class's override takes effect. The log is
    // cleared last, leaving a test only its own lines.
    void SetUp() override {
        savedRoot_ = e2d::Files::instance().defaultRoot();
        e2d::Files::instance().reset();
        e2d::Files::instance().setDefaultRoot(assetRoot());
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        e2d::Engine::instance().applyPendingSwitch();
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        e2d::Engine::instance().reset();
        e2d::TextureCache::instance().clear();
        e2d::Files::instance().reset();
        e2d::Files::instance().setDefaultRoot(savedRoot_);
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    }
    virtual std::string assetRoot() const { return E2D_FIXTURES; }

    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) e2d::Engine::instance().step(dt);
    }
    // A failed load returns null and leaves the scene as it was, so callers check the result
    // before use.
    e2d::SkeletonNode* add(const std::string& json, const std::string& atlas, float scale = 1.0f) {
        e2d::SkeletonNode* n = e2d::SkeletonNode::create(json, atlas, scale);
        if (n) scene_->addChild(n);
        return n;
    }
    e2d::SkeletonNode* timing() { return add("timing.json", "timing.atlas"); }

    // An absolute path to a scratch file with this content.
    std::string scratch(const std::string& name, const std::string& content) {
        if (scratch_.empty()) {
            // The process id keeps test processes running side by side out of each other's
            // directory.
            scratch_ = std::string(E2D_TEST_BINARY_DIR) + "/skeleton-scratch-" + std::to_string(::getpid());
            std::filesystem::create_directories(scratch_);
        }
        std::string path = scratch_ + "/" + name;
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the path is handed back.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    e2d::Scene* scene_ = nullptr;
    std::string savedRoot_;
    std::string scratch_;
};

// Writes down every picture drawn.
class RecordingContext : public e2d::RenderContext {
  public:
    // Holds copies, the texture by its path, so a record can outlive the node and the texture.
    struct Call {
        std::string texture;
        e2d::Rect src, dst;
        e2d::Affine world;
        e2d::Color3B color;
        uint8_t opacity = 0;
        e2d::Rect box() const { return world.apply(dst); }  // where it lands
    };
    std::vector<Call> calls;

    void drawTexture(const e2d::Texture& t, const e2d::Rect& src, const e2d::Rect& dst,
                     const e2d::Affine& world, e2d::Color3B color, uint8_t opacity) override {
        calls.push_back({t.path(), src, dst, world, color, opacity});
    }
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override {}
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
};

inline RecordingContext drawOf(e2d::SkeletonNode* n) {
    RecordingContext ctx;
    n->draw(ctx, n->worldTransform(), n->displayedOpacity(), n->displayedColor());
    return ctx;
}

// The atlas regions a skeleton draws, in drawing order, found by page picture and rectangle.
inline std::vector<std::string> drawnRegions(e2d::SkeletonNode* n) {
    std::vector<std::string> out;
    for (const auto& c : drawOf(n).calls) {
        // Stays when no region matches, so an unexpected source rectangle shows up in the result.
        // When several regions share a page and rectangle, the last one names the call.
        std::string name = "?";
        for (const auto& r : n->atlas().regions()) {
            const auto& page = n->atlas().pages()[static_cast<std::size_t>(r.page)];
            if (page.path == c.texture && r.pageRect() == c.src) name = r.name;
        }
        out.push_back(name);
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

// Each difference must be under tol: by default widths 10 and 10.0005 match, 10 and 10.002 do not.
inline bool near(const e2d::Rect& a, const e2d::Rect& b, float tol = 1e-3f) {
    return std::fabs(a.origin.x - b.origin.x) < tol && std::fabs(a.origin.y - b.origin.y) < tol &&
           std::fabs(a.size.width - b.size.width) < tol && std::fabs(a.size.height - b.size.height) < tol;
}

inline std::string str(const e2d::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return buf;
}

}  // namespace skeleton_test
