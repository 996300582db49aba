#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small, fast generator: the same recipe gives the same noise on every machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// Band-limited steps for square and saw, so high notes do not alias into hiss.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class Oscillator {
  public:
    Oscillator(Wave wave, double phase) : wave_(wave), phase_(phase) {}
    // One sample at `freq` Hz; `pm` shifts the phase (in cycles) for FM.
    double next(double freq, double pm) {
        double dt = std::min(0.49, freq / kRate);
        double t = phase_ + pm;
        t -= std::floor(t);
        double v = 0;
        switch (wave_) {
            case Wave::Sine:
                v = std::sin(2 * kPi * t);
                break;
            case Wave::Triangle: {
                double u = t + 0.25;  // starts at 0 like the sine
                v = 1 - 4 * std::fabs(u - std::floor(u) - 0.5);
                break;
            }
            case Wave::Square: {
                v = t < 0.5 ? 1 : -1;
                v += polyBlep(t, dt);
                double u = t + 0.5;
                v -= polyBlep(u - std::floor(u), dt);
                v *= 0.6;  // as loud to the ear as a sine of the same gain
                break;
            }
            case Wave::Saw:
                v = (2 * t - 1 - polyBlep(t, dt)) * 0.7;
                break;
            case Wave::Noise:
                break;
        }
        phase_ += freq / kRate;
        phase_ -= std::floor(phase_);
        return v;
    }

  private:
    Wave wave_;
    double phase_;
};

// The usual two-pole filters (cookbook biquads), their coefficients updated as the cutoff glides.
class Biquad {
  public:
    void set(Filter type, double cutoff, double q) {
        double w = 2 * kPi * std::min(cutoff, kRate * 0.45) / kRate;
        double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
            case Filter::Lowpass:
                b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
                break;
            case Filter::Highpass:
                b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
                break;
            case Filter::Bandpass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
            case Filter::None:
                b0 = 1 + alpha;
                break;
        }
        double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A smooth 0..1 rise (raised cosine), so no envelope edge clicks.
double smooth(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

struct Span {
    double dur;       // until the release starts
    double freq, to;  // pitch glide from freq to `to` over dur (to 0: none)
    bool whole;       // lasts the whole loop: no attack or release of its own
};

// One voice over one span, added into `out` from sample `start` on (out is long enough).
void sound(const Voice& v, const Span& span, std::size_t start, std::uint32_t seed,
           std::vector<double>& out) {
    const Envelope& e = v.envelope;
    const double release = span.whole ? 0 : e.release;
    const std::size_t count = std::min(out.size() - std::min(out.size(), start),
                                       static_cast<std::size_t>(std::ceil((span.dur + release) * kRate)) + 1);
    Oscillator osc(v.wave, 0), osc2(v.wave, 0.37), mod(Wave::Sine, 0);
    Noise noise(seed);
    Biquad filter;
    const bool filtered = v.filter != Filter::None;
    const double glide = span.to > 0 ? std::log(span.to / span.freq) : 0;
    const double sweep = v.cutoffTo > 0 ? std::log(v.cutoffTo / v.cutoff) : 0;
    const double detune = std::pow(2.0, v.detune / 1200);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double along = span.dur > 0 ? std::min(1.0, t / span.dur) : 1;
        double level = 1;
        if (!span.whole) {
            level = e.attack > 0 ? smooth(t / e.attack) : 1;
            if (e.decay > 0 && t > e.attack)
                level *= e.sustain + (1 - e.sustain) * std::exp(-(t - e.attack) / e.decay);
            if (t > span.dur) level *= release > 0 ? 1 - smooth((t - span.dur) / release) : 0;
        }
        if (v.tremoloDepth > 0)
            level *= 1 - v.tremoloDepth * (0.5 - 0.5 * std::cos(2 * kPi * v.tremoloRate * t));
        double f = span.freq * std::exp(glide * along);
        if (v.vibratoDepth > 0)
            f *= std::pow(2.0, v.vibratoDepth / 12 * std::sin(2 * kPi * v.vibratoRate * t));
        if (v.punch > 1) f *= 1 + (v.punch - 1) * std::exp(-t / v.punchTime);
        double x;
        if (v.wave == Wave::Noise) {
            x = noise.next();
        } else {
            double pm = v.fmIndex > 0 ? v.fmIndex / (2 * kPi) * mod.next(f * v.fmRatio, 0) : 0;
            x = osc.next(f, pm);
            if (v.detune != 0) x = 0.5 * (x + osc2.next(f * detune, pm));
        }
        if (filtered) {
            if (i % 16 == 0) filter.set(v.filter, v.cutoff * std::exp(sweep * along), v.q);
            x = filter.process(x);
        }
        out[start + i] += x * level * v.gain;
    }
}

std::size_t samplesOf(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

}  // namespace

std::vector<float> render(const Recipe& r) {
    const std::size_t length = samplesOf(r.length);
    const std::size_t fade = samplesOf(kLoopFade);
    // Room for what rings on past the end: folded back in a loop, cut off in a one-shot.
    double longest = kLoopFade;
    for (const Layer& l : r.layers) longest = std::max(longest, l.voice.envelope.release);
    for (const Part& p : r.parts) longest = std::max(longest, p.voice.envelope.release);
    std::vector<double> ring(length + samplesOf(longest + 0.1), 0.0);
    std::vector<double> whole(r.loop ? length + fade : 0, 0.0);

    std::uint32_t seed = r.seed;
    for (const Layer& l : r.layers) {
        for (int k = 0; k < l.repeat; ++k) {
            double at = l.at + k * l.every;
            if (at >= r.length) break;
            ++seed;
            double dur = l.dur < 0 ? r.length - at : l.dur;
            bool isWhole = r.loop && l.dur < 0 && at == 0 && l.repeat == 1;
            if (isWhole) {
                sound(l.voice, {r.length + kLoopFade, l.voice.freq, l.to, true}, 0, seed, whole);
            } else {
                sound(l.voice, {dur, l.voice.freq, l.to, false}, samplesOf(at), seed, ring);
            }
        }
    }
    const double beat = r.isMusic() ? 60 / r.tempo : 0;
    for (const Part& p : r.parts) {
        for (const Note& n : p.notes) {
            // A chord is as loud as one note.
            Voice v = p.voice;
            v.gain /= std::sqrt(static_cast<double>(n.freqs.size()));
            for (double f : n.freqs)
                sound(v, {n.beats * beat, f, 0, false}, samplesOf(n.beat * beat), ++seed, ring);
        }
    }

    std::vector<double> mix(ring.begin(), ring.begin() + static_cast<long>(length));
    if (r.loop) {
        for (std::size_t i = length; i < ring.size(); ++i) mix[(i - length) % length] += ring[i];
        // The whole-loop layers go on past the end; that part fades in over their own start while
        // the start fades out, so the last sample leads into the first.
        for (std::size_t i = 0; i < length; ++i) {
            double w = whole[i];
            if (i < fade && i < length) {
                double a = std::sin(0.5 * kPi * static_cast<double>(i) / static_cast<double>(fade));
                double b = std::cos(0.5 * kPi * static_cast<double>(i) / static_cast<double>(fade));
                w = whole[i] * a + whole[length + i] * b;
            }
            mix[i] += w;
        }
    }
    return std::vector<float>(mix.begin(), mix.end());
}

}  // namespace soundgen
