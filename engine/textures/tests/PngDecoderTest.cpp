#include "engine/textures/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/render/ImageCodec.h"
#include "engine/storage/Files.h"
#include "engine/textures/PngQuickDecoder.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/TextureLoader.h"
#include "hosts/headless/HeadlessHost.h"

#include <zlib.h>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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

namespace {

// The pack's kind of file, made here: RGBA or RGB pictures whose rows take every filter (stb picks
// one per row), with the data in one chunk or split over several.
std::vector<std::uint8_t> plainPng(int w, int h, int channels, int dataChunks) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * channels));
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Smooth runs with noise in them, so that every filter wins somewhere.
        px[i] = static_cast<unsigned char>((i / static_cast<std::size_t>(channels)) % 97 * 2 +
                                           ((seed >> 16) % 7));
    }
    int length = 0;
    unsigned char* written = stbi_write_png_to_mem(px.data(), w * channels, w, h, channels, &length);
    std::vector<std::uint8_t> file(written, written + length);
    STBIW_FREE(written);
    if (dataChunks <= 1) return file;
    // Split the one data chunk into several, each with its own CRC.
    auto be32 = [](const std::uint8_t* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    auto put32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
    };
    std::vector<std::uint8_t> out(file.begin(), file.begin() + 8);
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t len = be32(&file[at]);
        const std::uint8_t* type = &file[at + 4];
        if (std::memcmp(type, "IDAT", 4) != 0) {
            out.insert(out.end(), file.begin() + static_cast<long>(at),
                       file.begin() + static_cast<long>(at + 12 + len));
        } else {
            const std::uint32_t part = len / static_cast<std::uint32_t>(dataChunks) + 1;
            for (std::uint32_t from = 0; from < len; from += part) {
                const std::uint32_t n = std::min(part, len - from);
                put32(out, n);
                const std::size_t named = out.size();
                out.insert(out.end(), type, type + 4);
                out.insert(out.end(), type + 4 + from, type + 4 + from + n);
                put32(out, static_cast<std::uint32_t>(crc32(0, &out[named], n + 4)));
            }
        }
        at += 12 + len;
    }
    return out;
}

// Decoded with the quick path and with libpng alone: both say the same; `quickTakesIt` says
// whether the quick path decodes the file itself rather than leaving it to libpng.
void expectSameBothWays(const std::vector<std::uint8_t>& bytes, const std::string& what, bool quickTakesIt) {
    DecodedPicture alone;
    EXPECT_EQ(e2d::PngQuickDecoder::decode(bytes.data(), bytes.size(), alone), quickTakesIt) << what;
    DecodedPicture quick, slow;
    std::string whyQuick, whySlow;
    const bool quickOk = PngDecoder::decode(bytes.data(), bytes.size(), quick, whyQuick);
    PngDecoder::allowQuickDecoder(false);
    const bool slowOk = PngDecoder::decode(bytes.data(), bytes.size(), slow, whySlow);
    PngDecoder::allowQuickDecoder(true);
    ASSERT_EQ(quickOk, slowOk) << what << ": " << whyQuick << " / " << whySlow;
    EXPECT_EQ(quick.width, slow.width) << what;
    EXPECT_EQ(quick.height, slow.height) << what;
    EXPECT_TRUE(quick.rgba == slow.rgba) << what << ": pixels differ";
}

}  // namespace

TEST(PngDecoder, TheQuickPathGivesLibpngsPixels) {
    struct Case {
        int w, h, channels, dataChunks;
    };
    const Case cases[] = {{1, 1, 4, 1}, {7, 5, 4, 1},  {64, 33, 4, 1}, {64, 33, 4, 3},
                          {1, 9, 3, 1}, {13, 6, 3, 2}, {50, 40, 3, 1}, {300, 2, 4, 5}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + "x" +
                                 std::to_string(c.channels) + " in " + std::to_string(c.dataChunks);
        expectSameBothWays(plainPng(c.w, c.h, c.channels, c.dataChunks), what, true);
    }
    // Damage the quick path must not let through: a flipped byte in the data, a wrong CRC.
    e2d::ExpectErrors quiet;
    std::vector<std::uint8_t> bytes = plainPng(64, 33, 4, 1);
    std::vector<std::uint8_t> data = bytes, crc = bytes;
    data[bytes.size() / 2] ^= 0x5a;
    crc[bytes.size() - 13] ^= 1;  // the last byte of the data chunk's CRC
    expectSameBothWays(data, "flipped data byte", false);
    expectSameBothWays(crc, "wrong CRC", false);
}

// Every picture of the build's pack, the one kind of file the quick path is for.
TEST(PngDecoder, EveryPackPictureDecodesTheSameBothWays) {
    const std::string pack = e2d::host::BootOptions::defaultPackRoot();
    if (pack.empty() || !std::filesystem::is_directory(pack + "/res")) GTEST_SKIP() << "no asset pack built";
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack + "/res")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0 ||
            path.find("@2x") != std::string::npos)
            continue;
        std::ifstream in(path, std::ios::binary);
        expectSameBothWays(
            std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            path, true);
        ++seen;
    }
    EXPECT_GT(seen, 100);
}
