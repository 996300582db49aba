/*
 * Turns SVG text into PNG bytes in two steps that the caller chains: expandParts() splices the
 * shared parts into the text, line by line, and drawPng() renders the result with librsvg onto a
 * cairo surface, turns its pixels into plain rows and encodes them with libpng into the caller's
 * vector. No state is kept between calls. Results go out through reference arguments, and a
 * function that returns false leaves its reason in `why`.
 */
#include "tools/rasterise/Rasterise.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rasterise {

namespace {

// getline() has already taken the newline; '\r' is in the set so that files with Windows line ends
// match too.
std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool startsWith(const std::string& s, const char* head) {
    return s.compare(0, std::strlen(head), head) == 0;
}

// <?part NAME?> with a name of letters, digits, '_' and '-'; "" for any other line.
std::string partName(const std::string& line) {
    const std::string t = trim(line);
    // "<?part " is 7 characters and "?>" is 2, so 10 is the shortest line with a name. In "<?part
    // dot?>", 12 long, the name is substr(7, 3).
    if (!startsWith(t, "<?part ") || t.size() < 10 || t.compare(t.size() - 2, 2, "?>") != 0) return "";
    const std::string name = t.substr(7, t.size() - 9);
    if (name.empty()) return "";
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return "";
    return name;
}

// libpng hands over its output in chunks of varying length; the pointer given to
// png_set_write_fn() is the vector they are appended to.
void writeRow(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void flushNothing(png_structp) {}

}  // namespace

bool expandParts(const std::string& svg, const std::string& partsDir, std::string& out,
                 std::vector<std::string>& used, std::string& why) {
    std::istringstream in(svg);
    std::string line;
    // `out` starts afresh but `used` is added to, so a caller can collect parts over several
    // calls; a part named twice is listed twice.
    out.clear();
    while (std::getline(in, line)) {
        const std::string name = partName(line);
        if (name.empty()) {
            out += line;
            out += '\n';
            continue;
        }
        const std::string file = partsDir + "/" + name + ".svg";
        std::ifstream part(file);
        if (!part) {
            why = "no part " + file;
            return false;
        }
        used.push_back(file);
        // Copying starts after the line with the opening svg tag, which has to be complete on that
        // line, and stops at the preview mark or the closing tag. Part lines inside a part are
        // copied as they are, not expanded.
        bool inside = false;
        std::string p;
        while (std::getline(part, p)) {
            const std::string t = trim(p);
            if (startsWith(t, "<svg ") || startsWith(t, "<svg>")) {
                inside = true;
                continue;
            }
            if (startsWith(t, "</svg>") || startsWith(t, "<!-- preview -->")) {
                inside = false;
                continue;
            }
            if (inside) {
                out += p;
                out += '\n';
            }
        }
    }
    return true;
}

bool drawPng(const std::string& svg, double zoom, std::vector<unsigned char>& png, int& width, int& height,
             std::string& why) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        why = error ? error->message : "not an SVG";
        if (error) g_error_free(error);
        return false;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        g_object_unref(handle);
        why = "no width and height in pixels";
        return false;
    }
    // Rounded up so a fraction of a pixel is not cut off: a width of 10.5 gives 11 at zoom 1 and
    // 21 at zoom 2.
    width = static_cast<int>(std::ceil(w * zoom));
    height = static_cast<int>(std::ceil(h * zoom));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, zoom, zoom);
    // The viewport stays in the SVG's own units, since the scale above already applies the zoom.
    const RsvgRectangle viewport{0, 0, w, h};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        why = error ? error->message : "could not be drawn";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return false;
    }
    // Needed before the pixel memory is read directly, so that pending drawing has reached it.
    cairo_surface_flush(surface);

    // Cairo's premultiplied BGRA words to straight-alpha rows, rounded as cairo's own PNG writer does.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        unsigned char* to = rows.data() + static_cast<std::size_t>(y) * width * channels;
        for (int x = 0; x < width; ++x, to += channels) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // A clear pixel has no colour to recover, and the division below would be by zero.
            if (a == 0) {
                std::memset(to, 0, static_cast<std::size_t>(channels));
                continue;
            }
            // Undoes the premultiplying; a / 2 makes the division round to nearest. With a = 128
            // and r = 64: (16320 + 64) / 128 = 128. At a = 255 the value is unchanged.
            to[0] = static_cast<unsigned char>((r * 255 + a / 2) / a);
            to[1] = static_cast<unsigned char>((g * 255 + a / 2) / a);
            to[2] = static_cast<unsigned char>((b * 255 + a / 2) / a);
            if (channels == 4) to[3] = static_cast<unsigned char>(a);
        }
    }
    cairo_surface_destroy(surface);

    png.clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        why = "the PNG writer could not start";
        return false;
    }
    // libpng reports errors by jumping back here. `rows` is built before this point, so the return
    // still frees it.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        why = "the PNG writer failed";
        return false;
    }
    png_set_write_fn(writer, &png, writeRow, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // What inflates fastest for these flat pictures: level 3, the default strategy, no row filters.
    png_set_compression_level(writer, 3);
    png_set_compression_strategy(writer, Z_DEFAULT_STRATEGY);
    png_set_compression_mem_level(writer, 9);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y)
        png_write_row(writer, rows.data() + static_cast<std::size_t>(y) * width * channels);
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace rasterise
