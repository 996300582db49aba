#include "engine/textures/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/render/ImageCodec.h"
#include "engine/storage/Files.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/TextureLoader.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define E2D_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define E2D_TEST_ASAN 1
#endif
#ifdef E2D_TEST_ASAN
// The sanitizer runtime's allocation hooks (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

using e2d::DecodedPicture;
using e2d::LogCapture;
using e2d::PngDecoder;

std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(E2D_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PngDecoder, EveryPixelFormatComesOutAsStraightRgba) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> rgba;  // 2 x 2, rows from the top
    };
    const Case cases[] = {
        {"formats/gray8.png", {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
        {"formats/gray1.png", {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"formats/gray-alpha.png", {10, 10, 10, 100, 20, 20, 20, 110, 30, 30, 30, 120, 40, 40, 40, 130}},
        {"formats/rgb16.png",
         {0x12, 0x56, 0x9a, 255, 0x12, 0x56, 0x9a, 255, 0xff, 0, 0x80, 255, 0xff, 0, 0x80, 255}},
        {"formats/palette-trns.png", {255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 128}},
        {"formats/interlaced.png", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = fixture(c.file);
        DecodedPicture picture;
        std::string why;
        ASSERT_TRUE(PngDecoder::decode(bytes.data(), bytes.size(), picture, why)) << c.file << ": " << why;
        EXPECT_EQ(picture.width, 2) << c.file;
        EXPECT_EQ(picture.height, 2) << c.file;
        EXPECT_EQ(picture.rgba, c.rgba) << c.file;
        // Pictures read back through the codec take the same decoder.
        e2d::Image image;
        ASSERT_TRUE(e2d::ImageCodec::decodePng(bytes.data(), bytes.size(), image)) << c.file;
        EXPECT_EQ(image.pixels(), c.rgba) << c.file;
    }
}

// Files made to hurt the decoder: each is refused with a reason (or, where the file is sound, read),
// and the asset pack shows a placeholder with a log line saying why.
TEST(PngDecoder, HostileFilesAreRefusedWithAReason) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        const char* file;
        bool looksWhole;  // the header walk's verdict: its decode may wait for a worker
        bool loads;
        const char* reason;  // part of the logged reason
    };
    const Case cases[] = {
        {"idat-empty-first.png", true, true, ""},  // an empty first data chunk, the data in the next
        {"idat-empty-only.png", true, false, "image data"},
        {"idat-claims-2gib.png", false, false, "truncated"},
        {"truncated.png", false, false, ""},
        {"broken.png", false, false, ""},
        {"empty.png", false, false, "empty file"},
    };
    e2d::Files::instance().setSearchPaths({E2D_FIXTURES});
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = fixture(c.file);
        int width = 0, height = 0;
        std::string walk;
        EXPECT_EQ(PngDecoder::readHeader(bytes.data(), bytes.size(), width, height, walk), c.looksWhole)
            << c.file;
        if (c.looksWhole)
            EXPECT_EQ(width * height, 12) << c.file;
        else
            EXPECT_FALSE(walk.empty()) << c.file;
        DecodedPicture picture;
        std::string why;
        EXPECT_EQ(PngDecoder::decode(bytes.data(), bytes.size(), picture, why), c.loads) << c.file;
        if (c.loads) {
            EXPECT_EQ(picture.width, 4);
            EXPECT_EQ(picture.rgba.size(), 4u * 3 * 4);
            EXPECT_EQ(picture.rgba[0], 200);
            continue;
        }
        EXPECT_FALSE(why.empty()) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
        EXPECT_TRUE(picture.rgba.empty()) << c.file;

        LogCapture::clear();
        e2d::Texture* t = e2d::TextureLoader::load(c.file);
        EXPECT_TRUE(t->isPlaceholder()) << c.file;
        EXPECT_TRUE(LogCapture::contains(std::string(c.file) + " is not a valid PNG (" + why + ")"))
            << c.file;
        e2d::AutoreleasePool::drain();
    }
    e2d::Files::instance().reset();
}

// A header claiming far more pixels than its few bytes of data could inflate to is refused by the
// walk, before anyone makes room for them.
TEST(PngDecoder, AHeaderClaimingMoreThanItsDataCanHoldIsRefusedByTheWalk) {
    std::vector<std::uint8_t> bytes = fixture("idat-empty-first.png");
    ASSERT_GT(bytes.size(), 24u);
    const std::uint8_t side[4] = {0, 0, 0x0f, 0xa0};  // 4000
    std::copy(side, side + 4, bytes.begin() + 16);
    std::copy(side, side + 4, bytes.begin() + 20);
    int width = 0, height = 0;
    std::string why;
    EXPECT_FALSE(PngDecoder::readHeader(bytes.data(), bytes.size(), width, height, why));
    EXPECT_NE(why.find("too short"), std::string::npos) << why;
    DecodedPicture picture;
    EXPECT_FALSE(PngDecoder::decode(bytes.data(), bytes.size(), picture, why));
}

#ifdef E2D_TEST_ASAN
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void onMalloc(const volatile void*, std::size_t size) {
    if (!g_watching.load()) return;
    std::size_t seen = g_largest.load();
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}
void onFree(const volatile void*) {}
#endif

TEST(PngDecoder, AChunkClaimingGigabytesCostsNoMemory) {
#ifdef E2D_TEST_ASAN
    static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    ASSERT_NE(installed, 0);
    std::vector<std::uint8_t> bytes = fixture("idat-claims-2gib.png");
    ASSERT_EQ(bytes.size(), 43u);
    DecodedPicture picture;
    std::string why;
    g_largest = 0;
    g_watching = true;
    const bool ok = PngDecoder::decode(bytes.data(), bytes.size(), picture, why);
    g_watching = false;
    EXPECT_FALSE(ok);
    EXPECT_LT(g_largest.load(), std::size_t{1} << 20) << "bytes in one block";
#else
    GTEST_SKIP() << "needs the sanitizer's allocation hooks (the test build has them)";
#endif
}

}  // namespace
