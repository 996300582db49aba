/*
 * Does the arithmetic for placing and comparing 2D shapes on plain values that are copied freely.
 * Vec2 and Size make up a Rect, whose edges are worked out from origin and size at each call, and
 * Affine maps points directly and rectangles through their corners. Equality compares components
 * exactly, with no tolerance for float rounding, so values reached by different calculations may
 * differ.
 */
#pragma once
// Small value types: points, sizes, rectangles, 2D affine transforms and colours.

#include <cmath>
#include <cstdint>

namespace e2d {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// Sizes are expected to be non-negative: with width -2, maxX() lies below minX() and contains()
// matches no point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    // All four edges are inclusive, so a point on the border shared by two adjoining rectangles is
    // inside both.
    bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& r) const {
        // Two rectangles meet unless one lies wholly past the other on some axis. The strict
        // comparisons let touching edges count: x ranges 0..10 and 10..20 intersect if the y
        // ranges do.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    Rect unite(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Column-vector affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Relies on the member defaults above (a and d are 1, the rest 0); changing them would change
    // the identity.
    static constexpr Affine identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: (this * other)(p) = this(other(p))
    Affine operator*(const Affine& o) const {
        // Order matters. A translation by 10 times a scale by 2 takes x = 3 to 16, since the scale
        // runs first; the reverse product takes it to 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const;
    Rect apply(const Rect& r) const;  // bounding box of the transformed rectangle
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
    // Only declared here, because Color3B is still incomplete inside its own body; the definitions
    // are in Geometry.cpp.
    static const Color3B WHITE, BLACK, GRAY, RED, GREEN, BLUE;
};

// The defaults give opaque white, as Color3B's give white.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace e2d
