#pragma once
// Figures kept composed. A node that draws its pictures as one group (RenderContext::drawGroup: an
// armature's bones, a skeleton's slots) hands the canvas everything that decides their pixels; the
// canvas lays a group it has seen lately onto a clear picture of its own once, keeps that here, and
// from then on lays the kept picture over the frame as one upright picture, a copy at a whole-pixel
// offset, instead of blending every turned bone again. A looping movement shows the same frames
// over and over, so after its second loop each frame is one copy.
//
// - A kept picture serves a group whose pictures are the same textures (by serial and version),
//   rectangles, tints and opacities, each landing within 1/256 of a pixel of where it landed when
//   composed, counted from the group's whole-pixel corner (the blend's own resolution, so a clock
//   whose frames add up a little off keeps hitting). A group moved by whole pixels is the same group.
// - Laying the composed picture over the frame differs from laying each bone over it only by
//   rounding (OVER is associative): a level or two per channel where bones overlap.
// - A group is always laid down composed, so one state of a figure gives the same pixels whatever
//   was drawn before; its picture is kept the second time it is seen within kKeepFrames frames, so
//   a figure that never repeats a frame keeps nothing and pays, besides its pictures, for its key,
//   clearing its box and one copy over the frame. Unused groups go after kKeepFrames frames; all kept
//   pictures stay within the budget, made room for by dropping those used least lately but never
//   one used within kFreshFrames (a group that finds no room is not kept, so a loop longer than
//   the budget keeps what fits rather than dropping what it will show next). Budget 0: nothing kept.
// - A group larger than the frame, or with a placeholder or a picture that cannot be drawn, is
//   drawn picture by picture.
// - Nothing here points at a node or a texture: a node or texture that goes leaves only keys that
//   nothing can match again, dropped as they age.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Surface.h"

namespace e2d {

class GroupCache {
  public:
    static constexpr std::size_t kBudget = 16u * 1024 * 1024;
    static constexpr unsigned kKeepFrames = 300;  // a movement looping within five seconds keeps its frames
    static constexpr unsigned kFreshFrames = 60;
    static constexpr std::size_t kMaxGroups = 1024;  // kept or only seen; their keys are outside the budget
    static constexpr float kTolerance = 1.0f / 256;  // device pixels
    static constexpr int kMaxSide = 2048;            // larger groups are drawn directly

    // One picture of a group as it lands: what decides its pixels.
    struct Part {
        std::uint64_t texture = 0;  // serial
        unsigned version = 0;
        float scale = 1;
        bool aliased = false;
        Rect src, dst;
        std::uint32_t color = 0;  // r, g, b, opacity
        // Node space -> the group's picture: device pixels counted from the group's corner.
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    struct Key {
        std::vector<Part> parts;
        int width = 0, height = 0;  // the group's box of device pixels
    };
    struct Group {
        Key key;
        std::uint64_t hash = 0;
        std::vector<std::uint32_t> pixels;  // width x height, premultiplied; empty until composed
        std::vector<int> first, last;       // per row, where its pixels that are not clear lie
        bool composed = false;
        unsigned long used = 0;
    };

    // The hash of what must match exactly (all but where the pictures land).
    static std::uint64_t hashOf(const Key& key);
    // The group that matches, marked used this frame; null when none does.
    Group* find(const Key& key, std::uint64_t hash);
    // A group seen for the first time: remembered (not composed) unless there are too many.
    void remember(const Key& key, std::uint64_t hash);
    // Room for a composed picture of width x height; false when it would not fit the budget
    // without dropping one used lately.
    bool roomFor(int width, int height);
    // Takes the composed picture (width x height from pixels, a row every stride words).
    void keep(Group& group, const std::uint32_t* pixels, int stride);
    // The kept picture laid OVER dst with its corner at (x0, y0), inside clip.
    static void layOver(const Group& group, std::uint32_t* dst, int dstStride, int x0, int y0,
                        const PixelBox& clip);
    // The same for a picture not kept (width x height, a row every stride words); first and last
    // (per row, where its pixels that are not clear lie) may be null.
    static void layOver(const std::uint32_t* pixels, int stride, int width, int height, const int* first,
                        const int* last, std::uint32_t* dst, int dstStride, int x0, int y0,
                        const PixelBox& clip);

    void endFrame();
    void clear();
    void setBudget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    bool enabled() const { return budget_ > 0; }

    // Observation.
    std::size_t groups() const { return groups_.size(); }
    std::size_t composedGroups() const;
    std::size_t bytes() const { return bytes_; }  // the kept pictures
    unsigned long compositions() const { return compositions_; }
    unsigned long reuses() const { return reuses_; }
    void countReuse() { ++reuses_; }

    // Tests: false keeps to the narrow loops on a processor that has the wide (AVX2) ones.
    static void allowWideLoops(bool allowed);

  private:
    static constexpr std::size_t kSpares = 256;
    std::size_t oldestComposed() const;  // groups_.size() when none is
    void drop(std::size_t index);

    // Side by side: the hashes scanned, the groups they belong to. A figure whose frames never
    // repeat remembers one a frame, so dropped groups are spared for reuse and a warm cache
    // allocates nothing.
    std::vector<std::uint64_t> hashes_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Group>> spares_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kBudget;
    unsigned long frame_ = 1;
    unsigned long compositions_ = 0;
    unsigned long reuses_ = 0;
};

}  // namespace e2d
