#pragma once
// Every sound of the game at one loudness, below full scale, without a click: where a sound is
// measured and finished before it is encoded, and what the check of the built pack measures.

#include <cstddef>
#include <vector>

namespace soundgen {

// The loudness every sound is brought to: the mean square of its sounding part weighted as the ear
// hears (more above 1.5 kHz, less below 60 Hz), in dB of full scale, and the ceiling no sample goes
// above.
constexpr double kTargetLoudness = -18.0;
constexpr double kPeakCeiling = 0.89;  // -1 dBFS, room for the encoder's small overshoots

struct Levels {
    double peak = 0;         // largest |sample|
    double loudness = -200;  // dBFS over the blocks within 20 dB of the loudest
};

Levels measure(const std::vector<float>& samples, int rate);

// Brings the samples to kTargetLoudness under kPeakCeiling. A one-shot gets short fades at both
// ends; a loop starts at its quietest smooth point near the beginning instead, so neither its
// first sound nor its loop point clicks.
void finish(std::vector<float>& samples, int rate, bool loop);

// Jumps from one sample to the next: the largest inside the sound, the one a loop makes from its
// last sample to its first, and the size most steps stay under (99 in 100), against which a start
// counts as a click.
struct Seam {
    double inside = 0;
    double across = 0;
    double usual = 0;
};
Seam seam(const std::vector<float>& samples);

}  // namespace soundgen
