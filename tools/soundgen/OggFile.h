#pragma once
// Ogg Vorbis in and out: the build writes every sound with libvorbisenc, the check of the built
// pack reads them back with libvorbisfile, the decoder the game's mixer uses too.

#include <string>
#include <vector>

namespace soundgen {

// Writes mono samples (-1..1) to `path` through a temporary file renamed into place, so an
// interrupted build never leaves half a sound. False (with `error` set) on failure.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate, const std::string& title,
              std::string& error);

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // the first channel
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// False for a missing file or one that is not Ogg Vorbis.
bool readOgg(const std::string& path, Decoded& out);

}  // namespace soundgen
