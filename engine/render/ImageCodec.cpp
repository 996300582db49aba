/*
 * Turns pictures into PNG or JPEG bytes and back. Encoding checks the picture, flattens it over
 * black unless alpha is wanted, and collects the bytes in a vector, which writePng passes on to be
 * written as a file. readFile chooses the decoder from the first bytes, and both decoders end in
 * an RGBA Image. Fatal libjpeg errors leave by longjmp, so its calls sit in two functions apart
 * from the vectors, which their callers own. Failures come back as false with an optional reason;
 * writePng logs them instead.
 */
#include "engine/render/ImageCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// jpeglib needs FILE and size_t declared first.
#include <jpeglib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/base/Log.h"
#include "engine/storage/AtomicWrite.h"
#include "engine/textures/PngDecoder.h"

namespace e2d {

namespace {

// Callers may pass null when they do not want the reason.
void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

bool validImage(const Image& image, std::string* error) {
    if (image.empty()) {
        fail(error, "the picture is empty");
        return false;
    }
    // pixels() hands out the vector for changing, so its length can drift from the size. The
    // encoders read width * height * 4 bytes without checking again.
    if (image.pixels().size() != static_cast<std::size_t>(image.width()) * image.height() * 4) {
        fail(error, "the picture's pixels do not match its size");
        return false;
    }
    return true;
}

// RGB rows of the picture laid over black.
void overBlack(const Image& image, std::vector<std::uint8_t>& rgb) {
    const std::uint8_t* src = image.pixels().data();
    std::size_t n = static_cast<std::size_t>(image.width()) * image.height();
    rgb.resize(n * 3);
    std::uint8_t* dst = rgb.data();
    for (std::size_t i = 0; i < n; ++i, src += 4, dst += 3) {
        unsigned a = src[3];
        if (a == 255) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        } else {
            // Adding 127 rounds to the nearest level: 200 at alpha 128 is 25600 + 127 = 25727, and
            // divided by 255 gives 100.
            dst[0] = static_cast<std::uint8_t>((src[0] * a + 127) / 255);
            dst[1] = static_cast<std::uint8_t>((src[1] * a + 127) / 255);
            dst[2] = static_cast<std::uint8_t>((src[2] * a + 127) / 255);
        }
    }
}

// The PNG writer's output callback: context is the vector being filled, and each call adds to its
// end.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// libjpeg reports fatal errors by calling error_exit, which must not return.
struct JpegError {
    // Must stay the first member: libjpeg knows only this part, and jpegErrorExit casts its
    // address back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    // The text is formatted before the jump, while the libjpeg object still holds the error's
    // details.
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces the handler that would print warnings and trace messages to stderr.
void jpegQuiet(j_common_ptr, int) {}

// Only plain data lives across the setjmp in these two.
bool compressJpeg(const std::uint8_t* rgb, int width, int height, int quality, unsigned char** buffer,
                  unsigned long* size, char* message) {
    jpeg_compress_struct info;
    JpegError err;
    // Fills in every default handler, so the two replacements have to follow it.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    // Set up before the first libjpeg call that can fail. A fatal error later on returns here with
    // a nonzero value, and the object is destroyed on this path as well.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // The input format has to be known before jpeg_set_defaults, which chooses the file's colour
    // space from it; the quality comes after, since the defaults set their own tables.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast only satisfies libjpeg's row type; the compressor reads the row. next_scanline
        // is advanced by the library and ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool decompressJpeg(const std::uint8_t* data, std::size_t size, std::uint8_t* (*grow)(void*, int, int),
                    void* context, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header, which sets a default, and starting the
    // decompression, which acts on it. Greyscale files come out as three channels this way.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is settled by jpeg_start_decompress, so the buffer is asked for only now.
    // grow must return room for width * height * 3 bytes, or null to refuse.
    std::uint8_t* rgb =
        grow(context, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (!rgb) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", "the picture is too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct RgbTarget {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
};

std::uint8_t* growRgb(void* context, int width, int height) {
    auto* t = static_cast<RgbTarget*>(context);
    // The product is taken in 64 bits so that large sizes cannot wrap. 8192 x 8192 is exactly the
    // limit and passes; one more row is refused.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > 64LL * 1024 * 1024)
        return nullptr;
    t->width = width;
    t->height = height;
    t->rgb.resize(static_cast<std::size_t>(width) * height * 3);
    return t->rgb.data();
}

}  // namespace

bool ImageCodec::encodePng(const Image& image, bool withAlpha, std::vector<std::uint8_t>& out,
                           std::string* error) {
    // Cleared before the checks, so a refused picture does not leave old bytes in out.
    out.clear();
    if (!validImage(image, error)) return false;
    int ok = 0;
    if (withAlpha) {
        ok = stbi_write_png_to_func(appendBytes, &out, image.width(), image.height(), 4,
                                    image.pixels().data(), image.width() * 4);
    } else {
        std::vector<std::uint8_t> rgb;
        overBlack(image, rgb);
        ok = stbi_write_png_to_func(appendBytes, &out, image.width(), image.height(), 3, rgb.data(),
                                    image.width() * 3);
    }
    if (!ok) {
        fail(error, "the PNG encoder failed");
        // The callback may have added part of a file before the failure.
        out.clear();
        return false;
    }
    return true;
}

bool ImageCodec::encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                            std::string* error) {
    out.clear();
    if (!validImage(image, error)) return false;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    std::vector<std::uint8_t> rgb;
    overBlack(image, rgb);
    // Null and zero make jpeg_mem_dest allocate the output buffer itself.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    bool ok = compressJpeg(rgb.data(), image.width(), image.height(), quality, &buffer, &size, message);
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) fail(error, std::string("JPEG: ") + message);
    return ok;
}

bool ImageCodec::decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (!data || size < 4) {
        fail(error, "not a JPEG file");
        return false;
    }
    RgbTarget target;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decompressJpeg(data, size, growRgb, &target, message)) {
        fail(error, std::string("JPEG: ") + message);
        return false;
    }
    // out is replaced only after decoding has succeeded, so a failure leaves the caller's picture
    // as it was.
    out = Image(target.width, target.height);
    std::uint8_t* dst = out.pixels().data();
    const std::uint8_t* src = target.rgb.data();
    std::size_t n = static_cast<std::size_t>(target.width) * target.height;
    for (std::size_t i = 0; i < n; ++i, dst += 4, src += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        // JPEG carries no alpha, so every pixel is made opaque.
        dst[3] = 255;
    }
    return true;
}

bool ImageCodec::decodePng(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    DecodedPicture picture;
    std::string why;
    if (!PngDecoder::decode(data, size, picture, why)) {
        fail(error, "PNG: " + why);
        return false;
    }
    out = Image(picture.width, picture.height);
    // The constructor above supplies the size; its zeroed pixels give way to the decoder's buffer,
    // moved rather than copied.
    out.pixels() = std::move(picture.rgba);
    return true;
}

bool ImageCodec::readFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open " + path);
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A JPEG begins with the bytes ff d8, whatever the file is called. Anything else, an empty
    // file included, goes to the PNG decoder.
    if (bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8)
        return decodeJpeg(bytes.data(), bytes.size(), out, error);
    return decodePng(bytes.data(), bytes.size(), out, error);
}

// The picture is encoded in memory first, so an encoding failure never touches a file already at
// path.
bool ImageCodec::writePng(const std::string& path, const Image& image, bool withAlpha) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!encodePng(image, withAlpha, bytes, &error)) {
        logError("ImageCodec: %s not written: %s", path.c_str(), error.c_str());
        return false;
    }
    if (!writeFileAtomically(path, bytes.data(), bytes.size(), false, &error)) {
        logError("ImageCodec: %s not written: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace e2d
