#pragma once
// A sound's recipe: the short text under audio/ that the build turns into an .ogg of the asset
// pack. An effect is a few layers (an oscillator or noise each, with its envelope, glide, filter
// and wobble); a music loop is a tempo, a length in beats and voices playing notes.
// docs/sound.md describes the format.

#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Filter { None, Lowpass, Highpass, Bandpass };

// Loudness over a sound's time: a smooth rise over `attack`, a fall with time constant `decay`
// towards `sustain` (no fall when decay is 0), and a smooth fall to silence over `release` once
// the sound's duration is over.
struct Envelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
};

// How one sounding thing is made, for a layer of an effect or for every note of a music voice.
struct Voice {
    Wave wave = Wave::Sine;
    Envelope envelope;
    double gain = 1;
    double freq = 440;  // a layer's pitch, or the pitch of a voice's "x" notes (drums)
    Filter filter = Filter::None;
    double cutoff = 1000;
    double cutoffTo = 0;  // the cutoff glides here over the duration; 0 keeps it
    double q = 0.707;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    double fmRatio = 0, fmIndex = 0;           // a sine modulator at freq * ratio: bells, wood
    double detune = 0;                         // cents: a second oscillator this far up thickens
    double punch = 1, punchTime = 0.02;        // starts punch times higher, falls back: drums, plops
};

// A layer of an effect: a voice from `at` seconds for `dur` seconds (-1: to the end), its pitch
// gliding from voice.freq to `to` (0: no glide), played `repeat` times `every` seconds apart.
struct Layer {
    Voice voice;
    double at = 0;
    double dur = -1;
    double to = 0;
    int repeat = 1;
    double every = 0;
    int line = 0;
};

// A note of a music voice: when (in beats), how long, and its pitches (a chord has several; none
// is a rest and is not stored).
struct Note {
    double beat = 0;
    double beats = 1;
    std::vector<double> freqs;
};

struct Part {
    std::string name;
    Voice voice;
    std::vector<Note> notes;
    double end = 0;  // beat after its last note or rest
    int line = 0;
};

struct Recipe {
    double length = 0;  // seconds
    bool loop = false;
    unsigned seed = 1;
    double tempo = 0;  // music: beats a minute (0: an effect)
    double beats = 0;
    std::vector<Layer> layers;
    std::vector<Part> parts;

    bool isMusic() const { return tempo > 0; }
};

struct Parsed {
    Recipe recipe;
    std::vector<std::string> errors;  // "line N: ..."; a recipe with errors is not rendered
};

Parsed parseRecipe(const std::string& text);

// The frequency of a pitch name such as "A4", "F#3" or "Bb5" (A4 = 440 Hz); 0 when not a pitch.
double pitchFrequency(const std::string& name);

}  // namespace soundgen
