// The software renderer draws an armature's bones where its movement puts them.

#include "ArmatureFixture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/View.h"
#include "engine/sprites/SpriteFrame.h"

namespace armature_test {
namespace {

using e2d::Color4B;

e2d::Texture* solid(int w, int h, Color4B c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return e2d::Texture::create(w, h, std::move(px));
}

using ArmatureRenderTest = ArmatureFixture;

TEST_F(ArmatureRenderTest, TheRendererDrawsTheBonesOfTheFrameShown) {
    constexpr int kW = 200, kH = 100;
    e2d::Ref<e2d::View> view(e2d::View::create("pixels"));
    view->setFrameSize(e2d::Size(kW, kH));
    view->setDesignResolution(kW, kH, e2d::FitPolicy::ShowAll);
    e2d::Texture* blue = solid(20, 20, Color4B(0, 0, 255, 255));
    e2d::Texture* red = solid(20, 10, Color4B(255, 0, 0, 255));
    e2d::FrameCache::instance().addFrame(e2d::SpriteFrame::create(blue, e2d::Rect(0, 0, 20, 20)),
                                         "solid_blue.png");
    e2d::FrameCache::instance().addFrame(e2d::SpriteFrame::create(red, e2d::Rect(0, 0, 20, 10)),
                                         "solid_red.png");
    ASSERT_TRUE(e2d::ArmatureDataCache::instance().addFile("Solid.json"));

    e2d::Ref<e2d::Node> root(e2d::Node::create());
    e2d::ArmatureNode* n = e2d::ArmatureNode::create("Solid");
    ASSERT_NE(n, nullptr);
    root->addChild(n);
    scene_->addChild(root.get());  // on the stage, so its movement runs
    // The box: body (-10, -10) to (10, 10), lid (-10, 25) to (10, 35); its centre at (100, 50).
    n->setPosition(100, 50);
    ASSERT_TRUE(n->play("lift"));
    e2d::SoftwareRenderer renderer;
    auto at = [&](int x, int y) { return renderer.pixel(x, kH - 1 - y); };  // design y up
    ASSERT_TRUE(renderer.render(root.get(), view.get()));
    // Design (100, 50) is armature (0, 12.5): the box's centre, between body and lid.
    EXPECT_EQ(at(100, 50 - 12 - 3), Color4B(0, 0, 255, 255));   // body
    EXPECT_EQ(at(100, 50 - 12 + 30), Color4B(255, 0, 0, 255));  // lid
    EXPECT_EQ(at(100, 50 - 12 + 45), Color4B(0, 0, 0, 255));    // above the lid: nothing yet

    frames(10);  // lifted by 20
    ASSERT_TRUE(renderer.render(root.get(), view.get()));
    EXPECT_EQ(at(100, 50 - 12 + 30), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(100, 50 - 12 + 50), Color4B(255, 0, 0, 255));
}

}  // namespace
}  // namespace armature_test
