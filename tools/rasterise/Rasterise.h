#pragma once
// The pack's pictures from art/: each SVG drawn at one pixel a design unit and at two, and written
// as a PNG that decodes fast (deflate level 3, default strategy, no row filters; RGB where every
// pixel is opaque, as a straight-alpha RGBA otherwise). One process draws every picture that is
// out of date, on a few threads, so a build pays for drawing and not for starting programs.

#include <string>
#include <vector>

namespace rasterise {

// A line holding only <?part NAME?> is replaced by PARTS/NAME.svg (its <svg> wrapper left out, and
// the lines after a "<!-- preview -->" line left out too). The names met go to `used`. False with
// a reason when a part is missing.
bool expandParts(const std::string& svg, const std::string& partsDir, std::string& out,
                 std::vector<std::string>& used, std::string& why);

// The SVG text drawn at `zoom` into PNG bytes, the size rounded up to whole pixels.
bool drawPng(const std::string& svg, double zoom, std::vector<unsigned char>& png, int& width, int& height,
             std::string& why);

}  // namespace rasterise
