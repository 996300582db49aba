#include "tools/soundgen/Level.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBlockSeconds = 0.02;
constexpr double kActiveRange = 20.0;  // dB below the loudest block that still counts as sounding
constexpr double kLimitFrom = 0.6;     // the soft limiter leaves samples below this alone

double decibels(double meanSquare) {
    return meanSquare > 1e-20 ? 10 * std::log10(meanSquare) : -200;
}

void fade(std::vector<float>& s, std::size_t count, bool in) {
    count = std::min(count, s.size());
    for (std::size_t i = 0; i < count; ++i) {
        double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(count));
        s[in ? i : s.size() - 1 - i] *= static_cast<float>(w);
    }
}

// A two-pole filter section, run over a copy of the sound for measuring.
struct Section {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// What the ear weighs, as broadcast loudness meters do: a shelf of +4 dB above about 1.5 kHz (the
// ear is keenest there) and a cut below about 60 Hz (heard faintly). So a high twinkle and a low hum
// end up sounding alike loud, not measuring alike.
std::vector<double> weighted(const std::vector<float>& s, int rate) {
    const double gain = std::pow(10.0, 4.0 / 40), w = 2 * kPi * 1500 / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0),
                 root = 2 * std::sqrt(gain) * alpha;
    const double a0 = (gain + 1) - (gain - 1) * cw + root;
    Section shelf{gain * ((gain + 1) + (gain - 1) * cw + root) / a0,
                  -2 * gain * ((gain - 1) + (gain + 1) * cw) / a0,
                  gain * ((gain + 1) + (gain - 1) * cw - root) / a0, 2 * ((gain - 1) - (gain + 1) * cw) / a0,
                  ((gain + 1) - (gain - 1) * cw - root) / a0};
    const double hw = 2 * kPi * 60 / rate, hcw = std::cos(hw), halpha = std::sin(hw) / (2 * 0.5),
                 h0 = 1 + halpha;
    Section cut{(1 + hcw) / 2 / h0, -(1 + hcw) / h0, (1 + hcw) / 2 / h0, -2 * hcw / h0, (1 - halpha) / h0};
    std::vector<double> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = cut.run(shelf.run(s[i]));
    return out;
}

// Samples above kLimitFrom bend smoothly towards the ceiling and never reach it.
float limit(double x) {
    double a = std::fabs(x);
    if (a <= kLimitFrom) return static_cast<float>(x);
    double room = kPeakCeiling - kLimitFrom;
    double y = kLimitFrom + room * std::tanh((a - kLimitFrom) / room);
    return static_cast<float>(x < 0 ? -y : y);
}

}  // namespace

Levels measure(const std::vector<float>& s, int rate) {
    Levels out;
    const std::size_t block = std::max<std::size_t>(1, static_cast<std::size_t>(kBlockSeconds * rate));
    const std::vector<double> heard = weighted(s, rate);
    std::vector<double> blocks;
    for (std::size_t start = 0; start < s.size(); start += block) {
        std::size_t end = std::min(s.size(), start + block);
        double sum = 0;
        for (std::size_t i = start; i < end; ++i) {
            sum += heard[i] * heard[i];
            out.peak = std::max(out.peak, std::fabs(static_cast<double>(s[i])));
        }
        blocks.push_back(sum / static_cast<double>(end - start));
    }
    if (blocks.empty()) return out;
    const double loudest = *std::max_element(blocks.begin(), blocks.end());
    double sum = 0;
    int count = 0;
    for (double b : blocks) {
        if (decibels(b) >= decibels(loudest) - kActiveRange) {
            sum += b;
            ++count;
        }
    }
    out.loudness = decibels(sum / count);
    return out;
}

void finish(std::vector<float>& s, int rate, bool loop) {
    if (s.empty()) return;
    if (loop) {
        // Any turn of a seamless loop is still seamless: start where it is quiet and smooth, within
        // the first 20 ms so music still starts on its first beat.
        std::size_t window = std::min(s.size(), static_cast<std::size_t>(0.02 * rate));
        std::size_t best = 0;
        double bestScore = 1e9;
        for (std::size_t i = 0; i < window; ++i) {
            float before = s[(i + s.size() - 1) % s.size()];
            double score = std::fabs(s[i]) + std::fabs(s[i] - before);
            if (score < bestScore) bestScore = score, best = i;
        }
        std::rotate(s.begin(), s.begin() + static_cast<long>(best), s.end());
    }
    const Levels now = measure(s, rate);
    if (now.loudness > -150) {
        const double gain = std::pow(10.0, (kTargetLoudness - now.loudness) / 20);
        for (float& x : s) x = limit(x * gain);
    }
    if (!loop) {
        fade(s, static_cast<std::size_t>(0.0015 * rate), true);
        fade(s, static_cast<std::size_t>(0.008 * rate), false);
    }
}

Seam seam(const std::vector<float>& s) {
    Seam out;
    if (s.size() < 2) return out;
    std::vector<double> steps(s.size() - 1);
    for (std::size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(static_cast<double>(s[i]) - s[i - 1]);
    out.inside = *std::max_element(steps.begin(), steps.end());
    out.across = std::fabs(static_cast<double>(s.front()) - s.back());
    auto at = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), at, steps.end());
    out.usual = *at;
    return out;
}

}  // namespace soundgen
