// PNG decoding: the engine's decoder, its quick path held against libpng, and the texture loader.
#include <cstdlib>
#include <vector>

#include "engine/base/Object.h"
#include "engine/textures/PngDecoder.h"
#include "engine/textures/PngQuickDecoder.h"
#include "engine/textures/TextureLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

E2D_FUZZ_TARGET(png) {
    using namespace e2d;
    DecodedPicture picture;
    std::string why;
    if (PngDecoder::decode(data, size, picture, why)) {
        if (picture.width < 1 || picture.height < 1 || picture.width > PngDecoder::kMaxSide ||
            picture.height > PngDecoder::kMaxSide ||
            picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
            std::abort();
    } else if (why.empty()) {
        std::abort();  // a refusal always says why
    }
    // What the quick path decodes, libpng decodes to the same pixels.
    DecodedPicture quick;
    if (PngQuickDecoder::decode(data, size, quick)) {
        DecodedPicture slow;
        PngDecoder::allowQuickDecoder(false);
        const bool slowOk = PngDecoder::decode(data, size, slow, why);
        PngDecoder::allowQuickDecoder(true);
        if (!slowOk || slow.width != quick.width || slow.height != quick.height || slow.rgba != quick.rgba)
            std::abort();
    }
    {
        // The loader's header walk, then the decode it hands to the worker pool, waited for.
        Ref<Texture> texture(
            TextureLoader::decodePng(std::vector<unsigned char>(data, data + size), "Fuzz.png"));
        if (texture &&
            texture->pixels().size() != static_cast<std::size_t>(texture->width()) * texture->height() * 4)
            std::abort();
    }
    fuzz::endInput();
}
