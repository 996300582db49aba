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
    std::vector<double> blocks;
    for (std::size_t start = 0; start < s.size(); start += block) {
        std::size_t end = std::min(s.size(), start + block);
        double sum = 0;
        for (std::size_t i = start; i < end; ++i) {
            sum += static_cast<double>(s[i]) * s[i];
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
