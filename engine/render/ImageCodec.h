#pragma once
// Picture files: PNG for screenshots, JPEG for saved photos, and the decoders that read them back.
// Encoders and decoders touch no engine state, so a worker thread may run them; writePng logs and
// is for the main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace e2d {

class ImageCodec {
  public:
    // Without alpha the picture is laid over black first.
    static bool encodePng(const Image& image, bool withAlpha, std::vector<std::uint8_t>& out,
                          std::string* error = nullptr);
    // JPEG holds no alpha: the picture is laid over black. Quality 1..100.
    static bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                           std::string* error = nullptr);
    static bool decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out,
                           std::string* error = nullptr);
    // Through PngDecoder, the engine's one PNG decoder, and its limits.
    static bool decodePng(const std::uint8_t* data, std::size_t size, Image& out,
                          std::string* error = nullptr);
    // Reads a whole file and decodes it by its content (PNG or JPEG).
    static bool readFile(const std::string& path, Image& out, std::string* error = nullptr);

    // Encodes and replaces the file atomically; failures are logged and give false.
    static bool writePng(const std::string& path, const Image& image, bool withAlpha = false);
};

}  // namespace e2d
