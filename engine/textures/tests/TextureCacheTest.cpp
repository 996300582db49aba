/*
 * Checks the cache and the loader together, from reference counts and placeholders to background
 * decoding and dense screens. The fixture gives each test an empty cache, a drained pool, a clean
 * log and its own scratch folder on the search path, where writePng() puts pictures whose pixels
 * can be worked out from their position. Many tests turn on who holds a texture: the cache, the
 * autorelease pool until it is drained, and any Ref. A drain before a clean-up is therefore part
 * of what is tested, not tidying.
 */
#include "engine/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/textures/TextureLoader.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using e2d::LogCapture;
using e2d::Size;
using e2d::Texture;
using e2d::TextureCache;
using e2d::TextureLoader;

// Fixtures on the search path, a scratch folder for written pictures, an empty cache each time.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so tests run side by side do not delete each other's
        // pictures.
        scratch_ =
            std::filesystem::path(E2D_TEST_BINARY_DIR) /
            ("textures-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
        e2d::Files::instance().setSearchPaths({E2D_FIXTURES, scratch_.string()});
        // The cache gives up its references before the pool is drained, so textures left by an
        // earlier test lose both. The log is cleared last, to drop anything these steps wrote.
        cache().clear();
        TextureLoader::forgetLoggedPlaceholders();
        e2d::AutoreleasePool::drain();
        LogCapture::clear();
    }
    void TearDown() override {
        cache().clear();
        e2d::AutoreleasePool::drain();
        e2d::Files::instance().reset();
        std::filesystem::remove_all(scratch_);
    }
    static TextureCache& cache() { return TextureCache::instance(); }
    // A PNG of w x h whose pixel (x, y) is (x * 40, y * 40, 200, 255 - x - y).
    std::string writePng(const std::string& name, int w, int h) const {
        std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
                // Wraps past column 6: column 7 would be 280 and is stored as 24. Tests that
                // compare red must stay below that or wrap their expected value too.
                p[0] = static_cast<unsigned char>(x * 40);
                p[1] = static_cast<unsigned char>(y * 40);
                p[2] = 200;
                p[3] = static_cast<unsigned char>(255 - x - y);
            }
        std::string full = (scratch_ / name).string();
        // The name may hold folders, as "imgs/a.png" does, and the PNG writer does not create
        // them.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        EXPECT_NE(stbi_write_png(full.c_str(), w, h, 4, px.data(), w * 4), 0);
        return full;
    }

    std::filesystem::path scratch_;
};

TEST_F(TextureCacheTest, OneTexturePerPathWithItsUsers) {
    Texture* a = cache().load("imgs/a.png");
    Texture* again = cache().load("imgs/a.png");
    Texture* b = cache().load("imgs/b.png");
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache().size(), 2u);
    EXPECT_TRUE(cache().contains("imgs/a.png"));
    EXPECT_FALSE(cache().contains("imgs/c.png"));
    // Drops the pool's references, which would otherwise be counted as users. The pointers stay
    // good because the cache still holds both textures.
    e2d::AutoreleasePool::drain();

    e2d::Ref<Texture> user1(a), user2(a);
    using Entries = std::vector<std::pair<std::string, unsigned>>;
    // The first texture stands at 3, the cache's reference and two Refs, and is listed with 2; the
    // other stands at 1 and is listed with 0.
    EXPECT_EQ(cache().entries(), (Entries{{"imgs/a.png", 2}, {"imgs/b.png", 0}}));
    user2.reset();
    EXPECT_EQ(cache().entries(), (Entries{{"imgs/a.png", 1}, {"imgs/b.png", 0}}));
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsTheHeldOnes) {
    // At this point the held texture has three references (cache, pool, Ref) and the loose one two
    // (cache, pool), so neither is down to the cache's own.
    e2d::Ref<Texture> held(cache().load("imgs/held.png"));
    cache().load("imgs/loose.png");
    // Until the frame ends the pool's reference counts as a user too.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().size(), 2u);

    // Leaves the held texture at 2 and the loose one at 1, which is the count the next clean-up
    // looks for.
    e2d::AutoreleasePool::drain();
    cache().removeUnusedTextures();
    EXPECT_TRUE(cache().contains("imgs/held.png"));
    EXPECT_FALSE(cache().contains("imgs/loose.png"));
    EXPECT_EQ(held->referenceCount(), 2u) << "the cache still holds its one reference";

    held.reset();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().size(), 0u);
}

TEST_F(TextureCacheTest, ARemovedTextureStaysAliveForItsUsers) {
    e2d::Ref<Texture> held(cache().load("imgs/held.png"));
    // Without this the pool's reference would still be there and the count after clear() would be
    // 2.
    e2d::AutoreleasePool::drain();
    cache().clear();
    EXPECT_EQ(held->referenceCount(), 1u);
    EXPECT_EQ(held->width(), 64);
    // The old texture is still alive, so its address cannot be reused and differing pointers do
    // prove a new object.
    EXPECT_NE(cache().load("imgs/held.png"), held.get()) << "a new load makes a new texture";
}

TEST_F(TextureCacheTest, TheProcessEndEmptiesTheCacheAndTheNotedPlaceholders) {
    cache().load("imgs/gone.png");
    // Runs the step registered by instance(), which SetUp() has already called. The size check
    // after it calls instance() again and so registers the step for the second run.
    e2d::Lifetime::endProcess();
    EXPECT_EQ(cache().size(), 0u);
    LogCapture::clear();
    cache().load("imgs/gone.png");
    // If the end had not forgotten the noted paths, this second load would be silent and the count
    // 0.
    EXPECT_EQ(LogCapture::count("placeholder for imgs/gone.png"), 1) << "a new run notes it again";
    e2d::Lifetime::endProcess();
    // Fails if the step is registered only the first time, since the placeholder loaded above
    // would then still be cached.
    EXPECT_EQ(cache().size(), 0u) << "every run ends clean, not only the first";
}

TEST_F(TextureCacheTest, AMissingFileGivesALabelledPlaceholderNotedOnce) {
    Texture* t = cache().load("imgs/module/hall_1.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->label(), "hall_1");
    EXPECT_EQ(t->path(), "imgs/module/hall_1.png");
    EXPECT_EQ(t->size(), Size(64, 64));
    EXPECT_EQ(LogCapture::count("placeholder for imgs/module/hall_1.png"), 1);

    // Loaded again after a clean-up: still one line.
    e2d::AutoreleasePool::drain();
    // The placeholder is down to the cache's reference and is dropped, so the next load goes
    // through the loader again. The single log line then comes from the loader's set of noted
    // paths, not from a cache hit.
    cache().removeUnusedTextures();
    cache().load("imgs/module/hall_1.png");
    EXPECT_EQ(LogCapture::count("placeholder for imgs/module/hall_1.png"), 1);
}

// Covers the default, rounding to the nearest pixel and each way a side can be clamped. A single
// bad side is enough for the log line, and the good side keeps its value: 0x30 becomes 1x30.
TEST_F(TextureCacheTest, PlaceholderSizes) {
    struct Case {
        const char* what;
        Size asked;
        int w, h;
        bool logged;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"default", Size(), 64, 64, false},
        {"layout size", Size(120, 40), 120, 40, false},
        {"rounded", Size(10.4f, 10.6f), 10, 11, false},
        {"zero width", Size(0, 30), 1, 30, true},
        {"negative", Size(-5, -5), 1, 1, true},
        {"huge", Size(1e9f, 200), TextureLoader::kMaxSide, 200, true},
        {"not a number", Size(nan, 8), 1, 8, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        LogCapture::clear();
        // A new path for each case, since a cached texture would come back at the size of the case
        // before.
        std::string path = "sizes/" + std::to_string(n++) + ".png";
        Texture* t = cache().load(path, c.asked);
        EXPECT_EQ(t->width(), c.w) << c.what;
        EXPECT_EQ(t->height(), c.h) << c.what;
        EXPECT_EQ(t->pixels().size(), static_cast<std::size_t>(c.w * c.h * 4)) << c.what;
        EXPECT_EQ(LogCapture::contains("clamped"), c.logged) << c.what;
    }
}

TEST_F(TextureCacheTest, PlaceholderColoursAreOpaqueClearAndStablePerPath) {
    const char* paths[] = {"imgs/a.png", "imgs/b.png", "imgs/common/ui_common_2.png",
                           "Minigames/Fishing/fishrope.png"};
    std::vector<e2d::Color3B> seen;
    for (const char* p : paths) {
        e2d::Color3B c = TextureLoader::placeholderColor(p);
        EXPECT_EQ(c, TextureLoader::placeholderColor(p)) << p;
        // The strongest channel equals the colour's value, which is at least 0.80, or 204 of 255,
        // so the limit leaves some room.
        EXPECT_GE(std::max({c.r, c.g, c.b}), 180) << p << ": too dark to read a label on";
        for (e2d::Color3B other : seen) EXPECT_NE(c, other) << p;
        seen.push_back(c);

        Texture* t = cache().load(p, Size(16, 16));
        const auto& px = t->pixels();
        // Row 8, column 8 of a 16 x 16 picture, byte 544: well inside the rim of 2 pixels, so it
        // shows the fill and not the darker edge.
        std::size_t centre = (8 * 16 + 8) * 4;
        EXPECT_EQ(px[centre], c.r) << p;
        EXPECT_EQ(px[centre + 1], c.g) << p;
        EXPECT_EQ(px[centre + 2], c.b) << p;
        // Starts at the first alpha byte and steps a pixel at a time, so the rim is checked as
        // well as the fill.
        for (std::size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255) << p << ": not opaque";
    }
}

TEST_F(TextureCacheTest, StemsOfPaths) {
    struct Case {
        const char* path;
        const char* stem;
    };
    const Case cases[] = {{"imgs/a.png", "a"},        {"a.png", "a"},           {"dir.v2/name", "name"},
                          {"x/y/z.tar.png", "z.tar"}, {"x/.hidden", ".hidden"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(TextureLoader::stem(c.path), c.stem) << c.path;
}

// These files are refused while load() runs, before any texture has the header's size, so the
// placeholder takes the size asked for. Damage found only when the pixels are decoded keeps the
// header's size instead, as DamagedPixelDataBecomesAPlaceholderAtTheFirstLook checks.
TEST_F(TextureCacheTest, FilesThatAreNoPngGivePlaceholders) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    // One pixel over the limit on one side only, which keeps the file small while the size is
    // still refused.
    writePng("wide.png", TextureLoader::kMaxSide + 1, 1);
    // A sound header with the picture data cut off.
    std::string cut = writePng("cut.png", 40, 40);
    // Half the file is gone, so its chunks no longer reach the end and the decode is not left to a
    // worker.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"broken.png", "broken.png is not a valid PNG"},
        {"truncated.png", "truncated.png is not a valid PNG"},
        {"empty.png", "empty.png is not a valid PNG"},
        {"cut.png", "cut.png is not a valid PNG"},
        {"wide.png", "larger than"},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        Texture* t = cache().load(c.path, Size(20, 10));
        EXPECT_TRUE(t->isPlaceholder()) << c.path;
        EXPECT_EQ(t->size(), Size(20, 10)) << c.path;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.path;
        EXPECT_TRUE(LogCapture::contains(std::string("placeholder for ") + c.path)) << c.path;
    }
}

TEST_F(TextureCacheTest, ARealPngLoadsWithItsPixels) {
    writePng("imgs/real.png", 3, 2);
    // The size asked for is only for a placeholder; a file that loads keeps its own 3 x 2.
    Texture* t = cache().load("imgs/real.png", Size(99, 99));
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->size(), Size(3, 2));
    ASSERT_EQ(t->pixels().size(), 24u);
    const auto& px = t->pixels();
    // Row 1, column 2: straight alpha, rows from the top.
    std::size_t i = (1 * 3 + 2) * 4;
    EXPECT_EQ(px[i], 80);
    EXPECT_EQ(px[i + 1], 40);
    EXPECT_EQ(px[i + 2], 200);
    EXPECT_EQ(px[i + 3], 252);
    EXPECT_FALSE(LogCapture::contains("placeholder"));
}

// A screen's pictures are laid out at once from their headers and decoded on the workers meanwhile;
// the first look at a picture's pixels waits for them, and they are the file's.
TEST_F(TextureCacheTest, PicturesDecodeBehindTheScreenThatLoadsThem) {
    const int kPictures = 24;
    std::vector<Texture*> loaded;
    for (int i = 0; i < kPictures; ++i) {
        // Widths go round from 3 to 6, so pixels handed to the wrong texture would mostly show up
        // as a wrong size.
        writePng("imgs/p" + std::to_string(i) + ".png", 3 + i % 4, 2);
        loaded.push_back(cache().load("imgs/p" + std::to_string(i) + ".png", Size(99, 99)));
    }
    for (int i = 0; i < kPictures; ++i) {
        Texture* t = loaded[static_cast<std::size_t>(kPictures - 1 - i)];  // not in the order queued
        // Must match the width written for the same picture: for i = 0 that is picture 23, with 3
        // + 23 % 4 = 6.
        const int w = 3 + (kPictures - 1 - i) % 4;
        EXPECT_EQ(t->size(), Size(static_cast<float>(w), 2)) << t->path() << ": the header's size at once";
        const auto& px = t->pixels();
        EXPECT_FALSE(t->isDecoding());
        ASSERT_EQ(px.size(), static_cast<std::size_t>(w * 2 * 4)) << t->path();
        // For a width of 6 this is byte 44, column 5 of row 1: red 200 and alpha 255 - 5 - 1 =
        // 249. Reds stay below 256 at these widths, so no wrap is needed.
        const std::size_t last = static_cast<std::size_t>((1 * w + w - 1) * 4);  // row 1, the last column
        EXPECT_EQ(px[last], (w - 1) * 40) << t->path();
        EXPECT_EQ(px[last + 3], 255 - (w - 1) - 1) << t->path();
        EXPECT_FALSE(t->isPlaceholder());
    }
    EXPECT_FALSE(LogCapture::contains("placeholder"));
}

// Pictures let go before anyone looked at them leave nothing behind for a worker to touch, and the
// next screen's pictures still come.
TEST_F(TextureCacheTest, PicturesLetGoWhileDecodingLeaveNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            writePng("imgs/gone" + std::to_string(i) + ".png", 30, 30);
            cache().load("imgs/gone" + std::to_string(i) + ".png");
        }
        // Nobody looked at the pixels, so the last references go while decodes may still be queued
        // or running. Both steps are needed: until the drain, the pool keeps the textures alive.
        cache().clear();
        e2d::AutoreleasePool::drain();
    }
    writePng("imgs/next.png", 3, 2);
    // Byte 4 is the red of column 1 in row 0, so 1 * 40.
    EXPECT_EQ(cache().load("imgs/next.png")->pixels()[4], 40);
}

// The test host kills a game in a forked process: pictures still decoding at the fork come out
// whole in the child, which has no workers of its own.
TEST_F(TextureCacheTest, PicturesDecodingAtAForkAreWholeInTheChild) {
    // All files are written before the first load, so no slow writing comes between the loads and
    // the fork. The pictures are large to make it likely that some are still decoding then.
    for (int i = 0; i < 8; ++i) writePng("imgs/fork" + std::to_string(i) + ".png", 1024, 256);
    std::vector<Texture*> loaded;
    for (int i = 0; i < 8; ++i) loaded.push_back(cache().load("imgs/fork" + std::to_string(i) + ".png"));
    // Column 39 of the top row: 39 * 40 = 1560, which wraps to 24 just as writePng() stores it.
    const unsigned char lastColumnRed = static_cast<unsigned char>(39 * 40);
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);  // a hang ends the child rather than the test run
        // The child reports through its exit status alone: a failed expectation there would not
        // reach the parent's test results. It leaves by _exit(), which skips exit handlers and
        // static destructors that belong to the parent.
        int bad = 0;
        for (Texture* t : loaded)
            if (t->pixels().size() != 1024u * 256 * 4 || t->pixels()[4 * 39] != lastColumnRed ||
                t->isPlaceholder())
                ++bad;
        ::_exit(bad == 0 ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait before the child is done, so only that error is tried again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by the alarm or by a crash did not exit normally, so this tells a hang from
    // wrong pixels, which give status 1.
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed (status " << status << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's own decodes must also finish whole after the fork.
    for (Texture* t : loaded) EXPECT_EQ(t->pixels()[4 * 39], lastColumnRed);
}

// A file whose chunks are whole but whose compressed pixels are damaged is found out at the first
// look: the placeholder at the header's size, and the decoder's reason logged.
TEST_F(TextureCacheTest, DamagedPixelDataBecomesAPlaceholderAtTheFirstLook) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose
    const std::string full = writePng("imgs/damaged.png", 40, 30);
    std::vector<char> bytes;
    {
        std::ifstream in(full, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Searched as a string built from the whole range, so zero bytes in the file do not end the
    // search early.
    const std::size_t idat = std::string(bytes.begin(), bytes.end()).find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The type name takes 4 bytes and the zlib header 2, so the damage starts in the compressed
    // data itself. Up to 20 bytes are inverted and none added or removed: the chunk lengths still
    // fit, and the header walk lets the file through.
    for (std::size_t i = idat + 6; i < idat + 26 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    {
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Texture* t = cache().load("imgs/damaged.png", Size(10, 10));
    // The header's size, not the 10 x 10 asked for: layout may already have used it, so the
    // placeholder has to keep it.
    EXPECT_EQ(t->size(), Size(40, 30));
    // Asked before pixels(), so this question alone must bring out the result of the decode.
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->label(), "damaged");
    EXPECT_EQ(t->pixels().size(), 40u * 30 * 4);
    EXPECT_TRUE(LogCapture::contains("damaged.png is not a valid PNG"));
    EXPECT_TRUE(LogCapture::contains("placeholder for imgs/damaged.png"));
}

TEST_F(TextureCacheTest, APngDroppedInReplacesItsPlaceholderOnTheNextLoad) {
    cache().load("imgs/later.png");
    e2d::AutoreleasePool::drain();
    // The drain left only the cache's reference, so the placeholder goes. Were it still cached,
    // the next load would return it without looking for the new file.
    cache().removeUnusedTextures();
    writePng("imgs/later.png", 2, 2);
    EXPECT_FALSE(cache().load("imgs/later.png")->isPlaceholder());
}

// A dense screen takes the double-size copy beside a picture, laid out at the plain copy's size.
TEST_F(TextureCacheTest, DenseScreensTakeTheDoubleSizeCopy) {
    writePng("imgs/both.png", 3, 2);
    writePng("imgs/both@2x.png", 6, 4);
    writePng("imgs/plain.png", 3, 2);
    struct Case {
        const char* what;
        float frameWidth;  // over a 100 x 50 design
        const char* path;
        int pixelWidth;
        float scale;
    } cases[] = {
        {"one pixel a unit: the plain copy", 100, "imgs/both.png", 3, 1},
        {"1.5 pixels a unit: still the plain copy", 150, "imgs/both.png", 3, 1},
        {"1.6 pixels a unit: the double copy", 160, "imgs/both.png", 6, 2},
        {"three pixels a unit: the double copy", 300, "imgs/both.png", 6, 2},
        {"without a double copy: the plain one", 300, "imgs/plain.png", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2d::Ref<e2d::View> view = e2d::View::create("dense");
        // The frame keeps the design's 2:1 shape, so both axes get the same scale: 160 over 100 is
        // 1.6.
        view->setFrameSize(Size(c.frameWidth, c.frameWidth / 2));
        view->setDesignResolution(100, 50, e2d::FitPolicy::ShowAll);
        e2d::Engine::instance().setView(view.get());
        // Most cases share one path, and a cached texture would hide the choice made for the new
        // scale.
        cache().clear();
        Texture* t = cache().load(c.path);
        EXPECT_FALSE(t->isPlaceholder());
        EXPECT_EQ(t->width(), c.pixelWidth);
        EXPECT_FLOAT_EQ(t->scale(), c.scale);
        // The double copy is 6 x 4 pixels at scale 2, so both copies take up 3 x 2 units.
        EXPECT_EQ(t->size(), Size(3, 2)) << "laid out in design units";
        EXPECT_EQ(t->path(), c.path);
        // The engine lets go of the view before the Ref ends with this round, and later tests
        // start without one.
        e2d::Engine::instance().setView(nullptr);
    }
    EXPECT_EQ(TextureLoader::denseName("a/b.c/d.png"), "a/b.c/d@2x.png");
    EXPECT_EQ(TextureLoader::denseName("a/b.c/d"), "a/b.c/d@2x");
}

}  // namespace
