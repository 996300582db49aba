/*
 * Finds the file for a path and makes a texture of it, falling back step by step: the double-size
 * copy on a dense screen, then the plain file, then a placeholder drawn from the path alone.
 * Placeholder colour, size and label are worked out by pure functions of path and requested size,
 * so the same path looks the same on each run. The one state kept here is the set of paths already
 * warned about, which lasts until forgetLoggedPlaceholders().
 */
#include "engine/textures/TextureLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "engine/base/Hash.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Files.h"
#include "engine/textures/PendingDecode.h"
#include "engine/textures/PngDecoder.h"

namespace e2d {

namespace {

std::set<std::string>& loggedPlaceholders() {
    static std::set<std::string> paths;
    return paths;
}

// Hue from the hash, fixed saturation and value: bright, clearly distinct, never near black.
Color3B hsv(float hue, float sat, float val) {
    // The hue picks one of six 60-degree sectors; c is the strongest channel's lead, x the middle
    // one's, and m lifts all three to the wanted value. Hue 90, sat 0.5, val 0.8: c = 0.4, hp =
    // 1.5, x = 0.2, m = 0.4, which gives (153, 204, 102).
    float c = val * sat;
    float hp = hue / 60.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    float m = val - c;
    auto to8 = [m](float v) { return static_cast<uint8_t>(std::lround((v + m) * 255.0f)); };
    return Color3B(to8(r), to8(g), to8(b));
}

// Only ever sets the flag, never resets it, so one flag can gather the verdict on both sides.
int clampSide(float v, bool& clamped) {
    if (!(v >= 1.0f)) {  // zero, negative and NaN alike
        clamped = true;
        return 1;
    }
    // Tested before rounding, so a huge float never reaches the conversion to int.
    if (v > static_cast<float>(TextureLoader::kMaxSide)) {
        clamped = true;
        return TextureLoader::kMaxSide;
    }
    return static_cast<int>(std::lround(v));
}

}  // namespace

// The folder part goes first, so a dot in a folder name is not taken for an extension:
// "dir.v2/name" gives "name". Only the last extension is cut, and a leading dot stays: "z.tar.png"
// gives "z.tar", ".hidden" is kept whole.
std::string TextureLoader::stem(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Saturation runs from 0.55 to 0.84 and value from 0.80 to 0.95, read from shifted bits so that
// they vary apart from the hue. A hash of 1000 gives hue 280, saturation 0.56 and value 0.80.
Color3B TextureLoader::placeholderColor(const std::string& path) {
    uint32_t h = fnv1a32(path);
    float hue = static_cast<float>(h % 360u);
    float sat = 0.55f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    float val = 0.80f + static_cast<float>((h >> 17) % 16u) / 100.0f;
    return hsv(hue, sat, val);
}

void TextureLoader::placeholderDimensions(const std::string& path, Size requested, int& width, int& height) {
    // Only a size with both sides zero means the default; 0x30 is a request, clamped to 1x30 and
    // logged.
    if (requested.width == 0 && requested.height == 0) {
        width = height = kDefaultSide;
        return;
    }
    bool clamped = false;
    width = clampSide(requested.width, clamped);
    height = clampSide(requested.height, clamped);
    if (clamped)
        logWarning("Texture: placeholder size %gx%g for %s clamped to %dx%d",
                   static_cast<double>(requested.width), static_cast<double>(requested.height), path.c_str(),
                   width, height);
}

Texture* TextureLoader::placeholder(const std::string& path, Size size) {
    int w = 0, h = 0;
    placeholderDimensions(path, size, w, h);
    Texture* t = Texture::create(w, h, placeholderPixels(path, w, h), path);
    t->markPlaceholder(stem(path));
    return t;
}

std::vector<uint8_t> TextureLoader::placeholderPixels(const std::string& path, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    Color3B fill = placeholderColor(path);
    // Three fifths of the fill, so 200 becomes 120; the product is worked out as an int and cannot
    // overflow a byte.
    Color3B edge(static_cast<uint8_t>(fill.r * 3 / 5), static_cast<uint8_t>(fill.g * 3 / 5),
                 static_cast<uint8_t>(fill.b * 3 / 5));
    // A darker rim so neighbouring placeholders of similar colour stay apart.
    const int rim = (w >= 8 && h >= 8) ? 2 : 0;
    // Two rows, rim and body, copied down the picture: a screen builds dozens of these.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    auto paint = [&](std::vector<uint8_t>& row, int from, int to, Color3B c) {
        for (int x = from; x < to; ++x) {
            uint8_t* p = row.data() + static_cast<std::size_t>(x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    };
    std::vector<uint8_t> rimRow(rowBytes), bodyRow(rowBytes);
    paint(rimRow, 0, w, edge);
    // Painted in the edge colour first; the fill then leaves rim pixels of it at both ends.
    paint(bodyRow, 0, w, edge);
    paint(bodyRow, rim, w - rim, fill);
    std::vector<uint8_t> px(rowBytes * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const bool onRim = y < rim || y >= h - rim;
        std::memcpy(px.data() + rowBytes * static_cast<std::size_t>(y), (onRim ? rimRow : bodyRow).data(),
                    rowBytes);
    }
    return px;
}

Texture* TextureLoader::decodePng(std::vector<unsigned char> bytes, const std::string& path) {
    int width = 0, height = 0;
    std::string why;
    // The size is known from the header, so the texture can be laid out while its pixels are still
    // being decoded. Damage in the compressed data therefore shows up after this returns, not as a
    // null here.
    if (PngDecoder::readHeader(bytes.data(), bytes.size(), width, height, why))
        return Texture::createDecoding(width, height, PendingDecode::start(std::move(bytes)), path);
    // A file that does not look whole is decoded here and now: the decoder has the last word, and
    // its reason is the one logged.
    DecodedPicture picture;
    if (!PngDecoder::decode(bytes.data(), bytes.size(), picture, why)) {
        logError("Texture: %s is not a valid PNG (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
    return Texture::create(picture.width, picture.height, std::move(picture.rgba), path);
}

int TextureLoader::wantedScale() {
    const View* view = Engine::instance().view();
    if (!view) return 1;
    // The denser axis decides, and the limit itself still counts as plain: exactly 1.5 gives 1.
    return std::max(view->scaleX(), view->scaleY()) > kDenseAbove ? 2 : 1;
}

std::string TextureLoader::denseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // The dot must come after the last slash, with a name between them: in "a/b.c/d" it belongs to
    // the folder, so the suffix goes at the end.
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExt) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

Texture* TextureLoader::load(const std::string& path, Size placeholderSize) {
    if (!path.empty() && wantedScale() == 2) {
        const std::string dense = Files::instance().fullPath(denseName(path));
        std::vector<unsigned char> bytes;
        if (!dense.empty() && Files::instance().readBytes(dense, bytes)) {
            // The texture is given the plain path, so its users see the same name whichever copy
            // was read. A double-size copy refused here falls through to the plain file.
            if (Texture* t = decodePng(std::move(bytes), path)) {
                t->setScale(2.0f);
                return t;
            }
        }
    }
    const std::string full = path.empty() ? std::string() : Files::instance().fullPath(path);
    if (!full.empty()) {
        std::vector<unsigned char> bytes;
        if (Files::instance().readBytes(full, bytes)) {
            if (Texture* t = decodePng(std::move(bytes), path)) return t;
        } else {
            // A file that was found but cannot be read is an error; one that is not found gets
            // just the placeholder's warning.
            logError("Texture: cannot read %s", full.c_str());
        }
    }
    notePlaceholder(path);
    return placeholder(path, placeholderSize);
}

void TextureLoader::notePlaceholder(const std::string& path) {
    // insert() reports true only for a path not yet in the set, which keeps the warning to one
    // line however often the path is loaded.
    if (loggedPlaceholders().insert(path).second) logWarning("Texture: placeholder for %s", path.c_str());
}

void TextureLoader::forgetLoggedPlaceholders() {
    loggedPlaceholders().clear();
}

}  // namespace e2d
