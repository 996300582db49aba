/*
 * Finds a Latin and a CJK font, opens them with FreeType and turns code points into grey coverage
 * bitmaps kept in a cache. The public queries go through ensureLoaded(), which does the search on
 * first use and again after a path setter has cleared loaded_. glyph() then picks a face, brings
 * it to the asked size and renders on a cache miss. Sizes and outlines are in 1/64 pixel, while
 * metrics and advances are returned in pixels.
 */
#include "engine/render/FontSet.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "engine/base/Log.h"

namespace e2d {

namespace {

// Round, open letters first (they read well at small sizes and suit a game for children), then the
// plain face every Debian machine has.
constexpr const char* kLatinDefault = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
constexpr const char* kLatinFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkDefault = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Glyphs of many sizes pile up over a long run; past this the cache starts again.
constexpr std::size_t kMaxGlyphs = 4096;

bool readable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

// Asks fontconfig's command-line tool for the best match and gives back its file path, or an empty
// string when the tool fails or names a file that can't be read.
std::string fcMatch(const char* pattern) {
    std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return std::string();
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return readable(out) ? out : std::string();
}

std::string envPath(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

// The stroker belongs to the FreeType library, so it is released first. A null ft means FreeType
// didn't start and no face can be opened; a null stroker only means glyphs come out without their
// outline.
struct FontSet::Library {
    FT_Library ft = nullptr;
    FT_Stroker stroker = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) {
            ft = nullptr;
            logError("FontSet: FreeType did not start; texts are drawn as boxes");
            return;
        }
        if (FT_Stroker_New(ft, &stroker) != 0) stroker = nullptr;
    }
    ~Library() {
        if (stroker) FT_Stroker_Done(stroker);
        if (ft) FT_Done_FreeType(ft);
    }
};

struct FontSet::Face {
    FT_Face face = nullptr;
    std::string path;
    // The size last set on the FreeType face, in 1/64 pixel; setSize() skips the FreeType call
    // when it matches.
    int size = 0;
    // 0 for the Latin face, 1 for the CJK one; it becomes the top bit of the glyph key, so no
    // other value fits.
    int id = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

FontSet& FontSet::shared() {
    static FontSet fonts;
    return fonts;
}

FontSet::FontSet() = default;
FontSet::~FontSet() {
    // FT_Done_FreeType also destroys faces still open, so both must be closed before the library
    // goes, or ~Face would release them a second time.
    latin_.reset();
    cjk_.reset();
    lib_.reset();
}

// An empty path drops the override and brings back the default search. Nothing is opened here; the
// next query reloads both faces.
void FontSet::setLatinPath(const std::string& path) {
    latinOverride_ = path;
    latinSet_ = !path.empty();
    loaded_ = false;
    warnedMissing_ = false;
}

void FontSet::setCjkPath(const std::string& path) {
    cjkOverride_ = path;
    cjkSet_ = !path.empty();
    loaded_ = false;
    warnedMissing_ = false;
}

void FontSet::ensureLoaded() {
    if (loaded_) return;
    // Set before the search, so a failed one isn't repeated on each query; only a path setter
    // starts another.
    loaded_ = true;
    // Keys hold a face id and a glyph index, not a font path, so glyphs of the old font would be
    // taken for the new one's.
    glyphs_.clear();
    latin_.reset();
    cjk_.reset();
    if (!lib_) lib_ = std::make_unique<Library>();
    if (!lib_->ft) return;

    auto open = [this](const std::string& path, int id) -> std::unique_ptr<Face> {
        if (path.empty()) return nullptr;
        auto f = std::make_unique<Face>();
        if (FT_New_Face(lib_->ft, path.c_str(), 0, &f->face) != 0 || !f->face || !FT_IS_SCALABLE(f->face)) {
            if (f->face) FT_Done_Face(f->face);
            // Cleared because ~Face runs on return and would close it again.
            f->face = nullptr;
            logWarning("FontSet: the font %s does not load", path.c_str());
            return nullptr;
        }
        FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
        f->path = path;
        f->id = id;
        return f;
    };

    std::vector<std::string> latinTries;
    // A path set by the caller is the only candidate: neither the defaults nor fontconfig stand in
    // when it fails.
    if (latinSet_) {
        latinTries.push_back(latinOverride_);
    } else {
        std::string env = envPath("E2D_FONT");
        if (!env.empty()) latinTries.push_back(env);
        latinTries.push_back(kLatinDefault);
        latinTries.push_back(kLatinFallback);
    }
    for (const std::string& p : latinTries) {
        if (!readable(p)) {
            // A missing built-in default is normal and passes silently; a path that was asked for
            // gets a warning.
            if (latinSet_ || (p != kLatinDefault && p != kLatinFallback))
                logWarning("FontSet: no font at %s", p.c_str());
            continue;
        }
        // A file that is readable but doesn't load leaves latin_ null, and the next candidate is
        // tried.
        if ((latin_ = open(p, 0))) break;
    }
    if (!latin_ && !latinSet_) latin_ = open(fcMatch("sans-serif"), 0);

    std::vector<std::string> cjkTries;
    if (cjkSet_) {
        cjkTries.push_back(cjkOverride_);
    } else {
        std::string env = envPath("E2D_FONT_CJK");
        if (!env.empty()) cjkTries.push_back(env);
        cjkTries.push_back(kCjkDefault);
    }
    for (const std::string& p : cjkTries) {
        if (!readable(p)) {
            if (cjkSet_ || p != kCjkDefault) logWarning("FontSet: no font at %s", p.c_str());
            continue;
        }
        if ((cjk_ = open(p, 1))) break;
    }
    if (!cjk_ && !cjkSet_) cjk_ = open(fcMatch(":lang=zh-cn"), 1);

    if (!latin_ && !cjk_ && !warnedMissing_) {
        warnedMissing_ = true;
        logError("FontSet: no font found; texts are drawn as boxes");
    }
}

const std::string& FontSet::latinPath() {
    static const std::string none;
    ensureLoaded();
    return latin_ ? latin_->path : none;
}

const std::string& FontSet::cjkPath() {
    static const std::string none;
    ensureLoaded();
    return cjk_ ? cjk_->path : none;
}

bool FontSet::hasAnyFont() {
    ensureLoaded();
    return latin_ || cjk_;
}

// Besides ideographs this takes in kana, Hangul syllables and full-width forms: the full-width
// comma 0xFF0C counts, the ASCII comma 0x2C doesn't.
bool FontSet::isCjk(std::uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Falls back to whichever face is loaded, and is null only when neither is.
FontSet::Face* FontSet::primary(bool preferCjk) {
    if (preferCjk && cjk_) return cjk_.get();
    return latin_ ? latin_.get() : cjk_.get();
}

// Writes the glyph index within the returned face, so the two belong together. The other face is
// used only when the first lacks the code point; with no face, index is left as it was.
FontSet::Face* FontSet::faceFor(std::uint32_t codepoint, bool preferCjk, unsigned& index) {
    Face* first = primary(preferCjk);
    Face* second = first == latin_.get() ? cjk_.get() : latin_.get();
    if (!first) return nullptr;
    index = FT_Get_Char_Index(first->face, codepoint);
    if (index != 0 || !second) return first;
    unsigned other = FT_Get_Char_Index(second->face, codepoint);
    if (other == 0) return first;  // neither has it: the first font's missing-glyph shape
    index = other;
    return second;
}

bool FontSet::setSize(Face& face, int size) {
    if (face.size == size) return true;
    // At 72 dpi a point is a pixel, so size 1536 gives 24 pixels per em.
    if (FT_Set_Char_Size(face.face, 0, size, 72, 72) != 0) return false;
    face.size = size;
    return true;
}

FontSet::Metrics FontSet::metrics(bool preferCjk, int size) {
    ensureLoaded();
    Metrics m;
    float px = static_cast<float>(size) / 64.0f;
    Face* f = primary(preferCjk);
    // Without a usable face, estimates keep layout going: size 1280 is 20 pixels, giving ascender
    // 16, descender -4 and line height 24.
    if (!f || !setSize(*f, size)) {
        m.ascender = px * 0.8f;
        m.descender = -px * 0.2f;
        m.lineHeight = px * 1.2f;
        return m;
    }
    const FT_Size_Metrics& sm = f->face->size->metrics;
    m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    m.descender = static_cast<float>(sm.descender) / 64.0f;
    m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    if (m.lineHeight <= 0) m.lineHeight = m.ascender - m.descender;
    return m;
}

// Null means no face or a size of zero or less; a glyph with no pixels, such as a space, comes
// back with an empty bitmap and its advance. The pointer leads into the cache, which a later call
// may empty, so it shouldn't be kept across calls.
const FontSet::Glyph* FontSet::glyph(std::uint32_t codepoint, bool preferCjk, int size, int outline) {
    ensureLoaded();
    if (size <= 0) return nullptr;
    unsigned index = 0;
    Face* f = faceFor(codepoint, preferCjk, index);
    if (!f) return nullptr;
    if (outline < 0) outline = 0;
    // From the top: 1 bit of face id, 15 of outline, 16 of size, 32 of glyph index. Using the
    // index rather than the code point lets characters that share a shape share an entry,
    // including those missing from the face, at index 0.
    std::uint64_t key = static_cast<std::uint64_t>(f->id) << 63 |
                        (static_cast<std::uint64_t>(outline) & 0x7fff) << 48 |
                        (static_cast<std::uint64_t>(size) & 0xffff) << 32 | index;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();

    Glyph g;
    // Embedded bitmaps are refused because the stroker needs an outline to work on.
    if (setSize(*f, size) && FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        // Taken before stroking, so an outlined glyph advances as far as the plain one and the two
        // can be laid over each other.
        g.advance = static_cast<float>(f->face->glyph->advance.x) / 64.0f;
        FT_Glyph shape = nullptr;
        if (FT_Get_Glyph(f->face->glyph, &shape) == 0) {
            if (outline > 0 && lib_->stroker && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Stroker_Set(lib_->stroker, outline, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                               0);
                // Keeps the outer border only, giving the filled shape grown by the outline's
                // width, and replaces shape with it.
                FT_Glyph_StrokeBorder(&shape, lib_->stroker, 0, 1);
            }
            if (FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bm = reinterpret_cast<FT_BitmapGlyph>(shape);
                const FT_Bitmap& b = bm->bitmap;
                if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.width > 0 && b.rows > 0) {
                    g.width = static_cast<int>(b.width);
                    g.height = static_cast<int>(b.rows);
                    g.left = bm->left;
                    g.top = bm->top;
                    g.bitmap.resize(static_cast<std::size_t>(g.width) * g.height);
                    // Rows may be padded, so they are copied one by one into a tightly packed
                    // bitmap, top row first.
                    int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
                    for (int y = 0; y < g.height; ++y) {
                        int row = b.pitch < 0 ? g.height - 1 - y : y;
                        std::memcpy(&g.bitmap[static_cast<std::size_t>(y) * g.width],
                                    b.buffer + static_cast<std::size_t>(row) * pitch,
                                    static_cast<std::size_t>(g.width));
                    }
                }
            }
            // Whether or not the conversions succeeded, shape holds the one glyph still owned
            // here.
            FT_Done_Glyph(shape);
        }
    }
    // A glyph that failed to load or render is stored blank too, so it isn't tried again while the
    // entry lasts.
    return &glyphs_.emplace(key, std::move(g)).first->second;
}

}  // namespace e2d
