#pragma once

// Test signals and measurements for the synthesizer's tests: sines, repeatable noise,
// levels in dB, and block-wise rendering as the audio thread does it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tavrel::test
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline int samplesFor (double seconds) { return (int) (seconds * sampleRate); }

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n = 0) : left ((size_t) n), right ((size_t) n) {}
    int size() const { return (int) left.size(); }
};

inline float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
inline float gainToDb (float gain) { return 20.0f * std::log10 (gain); }

inline Stereo sine (double frequency, float amplitude, int n)
{
    Stereo s (n);
    for (int i = 0; i < n; ++i)
        s.left[(size_t) i] = s.right[(size_t) i] = amplitude * (float) std::sin (2.0 * std::numbers::pi * frequency * i / sampleRate);
    return s;
}

// Uniform noise in [-amplitude, amplitude] from a fixed seed, different on each side.
inline Stereo noise (float amplitude, int n, std::uint32_t seed = 12345)
{
    Stereo s (n);
    for (auto* channel : { &s.left, &s.right })
        for (auto& x : *channel)
        {
            seed = 1664525u * seed + 1013904223u;
            x = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
    return s;
}

// Two one-pole low-passes in series at the given frequency, in place.
inline void lowPass (Stereo& s, double frequency)
{
    const double a = 1.0 - std::exp (-2.0 * std::numbers::pi * frequency / sampleRate);
    for (auto* channel : { &s.left, &s.right })
    {
        double y1 = 0.0, y2 = 0.0;
        for (auto& x : *channel)
        {
            y1 += (x - y1) * a;
            y2 += (y1 - y2) * a;
            x = (float) y2;
        }
    }
}

inline float peak (const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = from; i < to; ++i)
        p = std::max (p, std::abs (x[(size_t) i]));
    return p;
}

inline double energy (const Stereo& s, int from, int to)
{
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += (double) s.left[(size_t) i] * s.left[(size_t) i] + (double) s.right[(size_t) i] * s.right[(size_t) i];
    return e;
}

inline bool allZero (const Stereo& s, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (s.left[(size_t) i] != 0.0f || s.right[(size_t) i] != 0.0f)
            return false;
    return true;
}

// Calls process (offset, length) for consecutive blocks of at most blockSize samples.
template <typename Process>
void inBlocks (int n, Process&& process)
{
    for (int offset = 0; offset < n; offset += blockSize)
        process (offset, std::min (blockSize, n - offset));
}

} // namespace tavrel::test
