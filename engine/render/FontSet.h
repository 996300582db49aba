#pragma once
// The fonts texts are drawn with, found at run time: a TrueType font for Latin text (the
// E2D_FONT environment setting, else Quicksand Bold, else DejaVu Sans, else what fc-match names) and one that
// covers Chinese (E2D_FONT_CJK, else WenQuanYi Micro Hei, else fc-match for Chinese), used for texts holding
// CJK characters and for any character the first lacks. Without any font texts are drawn as boxes, noted once
// in the log. Glyphs are rasterised by FreeType and kept.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

class FontSet {
  public:
    // The process's fonts, shared by every canvas (main thread only).
    static FontSet& shared();

    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Overrides the search; "" goes back to it. A path that does not load is logged and leaves
    // that font missing.
    void setLatinPath(const std::string& path);
    void setCjkPath(const std::string& path);
    const std::string& latinPath();  // "" when none was found
    const std::string& cjkPath();
    bool hasAnyFont();

    // Sizes are in 1/64 pixel.
    struct Glyph {
        int width = 0, height = 0;         // bitmap size
        int left = 0, top = 0;             // bitmap's left edge and top from the pen and the baseline (y up)
        float advance = 0;                 // pixels
        std::vector<std::uint8_t> bitmap;  // 8-bit coverage, rows top to bottom, width bytes a row
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;  // pixels, descender negative
    };
    // Null without any font. outline > 0 gives the glyph widened by that much (the outline's shape).
    const Glyph* glyph(std::uint32_t codepoint, bool preferCjk, int size, int outline);
    Metrics metrics(bool preferCjk, int size);

    static bool isCjk(std::uint32_t codepoint);
    std::size_t cachedGlyphs() const { return glyphs_.size(); }

  private:
    struct Face;
    void ensureLoaded();
    Face* faceFor(std::uint32_t codepoint, bool preferCjk, unsigned& index);
    Face* primary(bool preferCjk);
    bool setSize(Face& face, int size);

    struct Library;
    std::unique_ptr<Library> lib_;
    std::unique_ptr<Face> latin_, cjk_;
    std::string latinOverride_, cjkOverride_;
    bool latinSet_ = false, cjkSet_ = false;
    bool loaded_ = false;
    bool warnedMissing_ = false;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace e2d
