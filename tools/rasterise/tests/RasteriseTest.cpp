/*
 * Tests the two library functions from opposite ends: real pictures from art/ are expanded, drawn
 * and compared with what the rsvg-convert program makes of the same text, and a small part file
 * written on the spot checks expandParts() alone. Both PNGs go through the engine's decoder first,
 * so the comparison is of pixels and not of file bytes. Each test works in its own scratch folder
 * under the build directory.
 */
#include "tools/rasterise/Rasterise.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/textures/PngDecoder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty string, without a failure of its own.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed decode is reported but does not stop the test; the caller goes on with whatever is in
// `picture`.
e2d::DecodedPicture decode(const std::vector<unsigned char>& png, const std::string& what) {
    e2d::DecodedPicture picture;
    std::string why;
    EXPECT_TRUE(e2d::PngDecoder::decode(png.data(), png.size(), picture, why)) << what << ": " << why;
    return picture;
}

// Emptied before use and not afterwards, so a run starts with an empty folder and its files stay
// for a look.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::path(E2D_TEST_BINARY_DIR) / ("rasterise-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The pictures come out as rsvg-convert draws them, to the pixel: with shared parts, with text,
// opaque (written as RGB) and clear, at both sizes.
TEST(Rasterise, PicturesAreRsvgConvertsPixels) {
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "no rsvg-convert";
    const std::string art = std::string(E2D_SOURCE_ROOT) + "/art";
    const fs::path dir = scratch("same");
    const char* sources[] = {"skeleton/ui/ui.svg", "skeleton/home/logo/logo.svg",
                             "Minigames/HitMouse/hitmouse.svg", "Minigames/FindCat/findcat_bg.svg"};
    for (const char* source : sources) {
        std::string expanded, why;
        std::vector<std::string> parts;
        ASSERT_TRUE(
            rasterise::expandParts(readText(art + "/" + source), art + "/_parts", expanded, parts, why))
            << source << ": " << why;
        const std::string svgFile = (dir / "in.svg").string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // rsvg-convert reads it.
        std::ofstream(svgFile, std::ios::binary) << expanded;
        for (double zoom : {1.0, 2.0}) {
            const std::string what = std::string(source) + " at " + std::to_string(zoom);
            std::vector<unsigned char> ours;
            int w = 0, h = 0;
            ASSERT_TRUE(rasterise::drawPng(expanded, zoom, ours, w, h, why)) << what << ": " << why;
            const std::string theirs = (dir / "theirs.png").string();
            const std::string command =
                "rsvg-convert --zoom " + std::to_string(zoom) + " -o " + theirs + " " + svgFile;
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const e2d::DecodedPicture a = decode(ours, what), b = decode(readBytes(theirs), what);
            EXPECT_EQ(a.width, w) << what;
            EXPECT_EQ(a.width, b.width) << what;
            EXPECT_EQ(a.height, b.height) << what;
            // A plain bool, because EXPECT_EQ would try to print both pixel buffers on a mismatch.
            EXPECT_TRUE(a.rgba == b.rgba) << what << ": the pixels differ";
        }
    }
}

// A part's own <svg> wrapper and its preview are left out; a missing part is said, not skipped.
TEST(Rasterise, PartsAreSplicedInAndAMissingOneIsAnError) {
    const fs::path dir = scratch("parts");
    std::ofstream(dir / "dot.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
                                      "  <circle id=\"dot\" r=\"2\"/>\n"
                                      "  <!-- preview -->\n"
                                      "  <use href=\"#dot\"/>\n"
                                      "</svg>\n";
    std::string out, why;
    std::vector<std::string> used;
    ASSERT_TRUE(rasterise::expandParts("<svg>\n  <?part dot?>\n<g/>\n</svg>\n", dir.string(), out, used, why))
        << why;
    // The indentation of the part line goes with it, while the part's own lines keep theirs.
    EXPECT_EQ(out, "<svg>\n  <circle id=\"dot\" r=\"2\"/>\n<g/>\n</svg>\n");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], (dir / "dot.svg").string());
    // Not a part line: a name with other characters, or more on the line.
    EXPECT_TRUE(rasterise::expandParts("<?part a b?>\n<g/><?part dot?>\n", dir.string(), out, used, why));
    EXPECT_EQ(out, "<?part a b?>\n<g/><?part dot?>\n");
    EXPECT_FALSE(rasterise::expandParts("<?part nowhere?>\n", dir.string(), out, used, why));
    // The reason carries the path that was looked for, so whoever reads it sees which file to add.
    EXPECT_NE(why.find("nowhere.svg"), std::string::npos) << why;
}

}  // namespace
