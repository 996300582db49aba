#pragma once
// Texts turned into coverage masks, one block per text, size and box, kept while it is drawn.
// A block holds the fill's mask and, with an outline, the outline's; the canvas lays them over the
// screen in the text's colours. Lines break at '\n' and, when wrapping, where a line would leave
// the box (at a space when there is one).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

union pixman_image;

namespace e2d {

class FontSet;

class TextRasterizer {
  public:
    // Masks are never wider or taller than this; longer texts are cut.
    static constexpr int kMaxSide = 8192;

    explicit TextRasterizer(FontSet& fonts) : fonts_(fonts) {}
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    struct Block {
        int width = 0, height = 0;  // mask size in pixels
        int left = 0, top = 0;      // the mask's top left from the box's top left, pixels, y down
        std::vector<std::uint8_t> fill, outline;
        pixman_image* fillImage = nullptr;
        pixman_image* outlineImage = nullptr;
        bool boxes = false;  // drawn without a font
        unsigned long used = 0;
    };
    // Sizes in pixels; align and verticalAlign -1/0/1 (left/centre/right, top/centre/bottom).
    // Null for an empty text or one with no visible mark.
    const Block* block(const std::string& utf8, float fontPx, float outlinePx, float boxWidth,
                       float boxHeight, int align, int verticalAlign, bool wrap = false);
    // What a text measures at a font size with these fonts, unwrapped, in the font size's units:
    // the widest line and the lines' height.
    static void measure(FontSet& fonts, const std::string& utf8, float fontSize, float& width, float& height);

    void endFrame();
    void clear();
    std::size_t blocks() const { return blocks_.size(); }

  private:
    struct Line {
        std::size_t begin = 0, end = 0;  // codepoints
        float width = 0;
    };
    // Splits the decoded codepoints into lines; false without a font (boxes then).
    static bool layout(FontSet& fonts, const std::vector<std::uint32_t>& codepoints, bool cjk, int size,
                       float boxWidth, bool wrap, std::vector<Line>& lines);
    static float advance(FontSet& fonts, std::uint32_t c, bool cjk, int size, bool haveFont);
    void build(Block& b, const std::string& utf8, int size, int outline, float boxWidth, float boxHeight,
               int align, int verticalAlign, bool wrap);

    FontSet& fonts_;
    std::unordered_map<std::string, Block> blocks_;
    std::string key_;
    std::vector<std::uint32_t> codepoints_;
    std::vector<Line> lines_;
    unsigned long frame_ = 1;
};

}  // namespace e2d
