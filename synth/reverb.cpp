#include "synth/reverb.h"

#include "synth/fast_sine.h"
#include "synth/sample_checks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr float allPassGain = 0.62f;
    constexpr float modulationHz = 0.31f;
    constexpr float modulationDepth = 6.0f;      // samples
    constexpr float hadamardScale = 0.35355338f; // 1 / sqrt (8) keeps the feedback matrix orthogonal
    constexpr float outputGain = 0.45f;

    void clearLine (std::vector<float>& line) noexcept { std::fill (line.begin(), line.end(), 0.0f); }

    // In-place unnormalised 8-point Walsh-Hadamard transform.
    void hadamard (std::array<float, Reverb::numCombs>& v) noexcept
    {
        for (size_t span = 1; span < v.size(); span *= 2)
            for (size_t i = 0; i < v.size(); i += 2 * span)
                for (size_t j = i; j < i + span; ++j)
                {
                    const float a = v[j], b = v[j + span];
                    v[j] = a + b;
                    v[j + span] = a - b;
                }
    }

    // Reads `delay` samples behind the write index with linear interpolation.
    float readBehind (const std::vector<float>& line, std::int32_t writeIndex, float delay) noexcept
    {
        const auto length = (float) line.size();
        float position = (float) writeIndex - delay;
        if (position < 0.0f)
            position += length;
        // A position just below 0 can round up to the length itself.
        if (position >= length)
            position -= length;
        const auto i0 = (size_t) position;
        const float fraction = position - (float) i0;
        const auto i1 = i0 + 1 == line.size() ? 0 : i0 + 1;
        return line[i0] + fraction * (line[i1] - line[i0]);
    }

    void advance (std::int32_t& index, const std::vector<float>& line) noexcept
    {
        if (++index == (std::int32_t) line.size())
            index = 0;
    }
}

Reverb::Reverb()
{
    prepare (44100.0);
}

void Reverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    for (size_t j = 0; j < combLines.size(); ++j)
        combLines[j].assign ((size_t) (combMs[j] * 1.6f * sampleRate / 1000.0f + 64.0f), 0.0f);
    for (size_t k = 0; k < allPassLines.size(); ++k)
        allPassLines[k].assign ((size_t) (allPassMs[k] * sampleRate / 1000.0f) + 1, 0.0f);
    preDelayLine.assign ((size_t) (sampleRate * 0.12f) + 1, 0.0f);
    reset();
}

void Reverb::reset() noexcept
{
    for (auto& line : combLines)
        clearLine (line);
    for (auto& line : allPassLines)
        clearLine (line);
    clearLine (preDelayLine);
    damping.fill (0.0f);
    combWrite.fill (0);
    allPassWrite.fill (0);
    preDelayWrite = 0;
    modulationPhase = 0.0f;
}

void Reverb::process (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                      float size, float preDelaySeconds, bool freeze) noexcept
{
    if (n < 1)
        return;

    if (freeze || (allFinite (sendL, n) && allFinite (sendR, n)))
    {
        const juce::ScopedNoDenormals noDenormals;
        render (sendL, sendR, outL, outR, n, size, preDelaySeconds, freeze);
        if (allFinite (outL, n) && allFinite (outR, n))
            return;
    }

    reset();
    silence (outL, n);
    silence (outR, n);
}

void Reverb::render (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                     float size, float preDelaySeconds, bool freeze) noexcept
{
    size = clampControl (size, 0.0f, 1.0f);
    const float decaySamples = sampleRate * (0.6f + 2.6f * size * size);   // to -60 dB
    const float lengthScale = 0.55f + 0.9f * size;
    const float dampingCoefficient = freeze ? 0.02f : 0.12f + 0.25f * (1.0f - size);

    // At least 7 samples, so the modulated read never passes the write index.
    std::array<float, numCombs> length {}, feedback {};
    for (size_t j = 0; j < combLines.size(); ++j)
    {
        length[j] = std::clamp (lengthScale * combMs[j] * sampleRate / 1000.0f, 7.0f, (float) combLines[j].size() - 20.0f);
        feedback[j] = freeze ? 0.9999f : std::pow (10.0f, -3.0f * length[j] / decaySamples);
    }

    const float preDelay = sampleRate * preDelaySeconds;
    const auto longestPreDelay = (std::int32_t) preDelayLine.size() - 1;
    const std::int32_t preDelayRead = preDelay >= 1.0f ? (preDelay < (float) longestPreDelay ? (std::int32_t) preDelay : longestPreDelay) : 1;
    const float phaseStep = modulationHz / sampleRate;

    std::array<float, numCombs> y {}, mixed {};
    for (int i = 0; i < n; ++i)
    {
        const float x = freeze ? 0.0f : 0.5f * (sendL[i] + sendR[i]);
        preDelayLine[(size_t) preDelayWrite] = x;
        auto readIndex = preDelayWrite - preDelayRead;
        if (readIndex < 0)
            readIndex += (std::int32_t) preDelayLine.size();
        float u = preDelayLine[(size_t) readIndex];
        advance (preDelayWrite, preDelayLine);

        for (size_t k = 0; k < allPassLines.size(); ++k)
        {
            auto& cell = allPassLines[k][(size_t) allPassWrite[k]];
            const float delayed = cell;
            cell = u + allPassGain * delayed;
            u = delayed - allPassGain * cell;
            advance (allPassWrite[k], allPassLines[k]);
        }

        // Four read offsets a quarter cycle apart: sin, cos and their negatives.
        modulationPhase += phaseStep;
        if (modulationPhase >= 1.0f)
            modulationPhase -= 1.0f;
        const float s = modulationDepth * sineOfTurns (modulationPhase);
        const float c = modulationDepth * sineOfTurns (modulationPhase + 0.25f);
        const std::array<float, numCombs> offset { s, c, -s, -c, 0.0f, 0.0f, 0.0f, 0.0f };

        for (size_t j = 0; j < combLines.size(); ++j)
        {
            const float r = readBehind (combLines[j], combWrite[j], length[j] + offset[j]);
            damping[j] = r + (damping[j] - r) * dampingCoefficient;
            y[j] = damping[j];
        }

        mixed = y;
        hadamard (mixed);
        for (size_t j = 0; j < combLines.size(); ++j)
        {
            const float injection = (j % 2 == 0 ? 0.5f : -0.5f) * u;
            combLines[j][(size_t) combWrite[j]] = mixed[j] * hadamardScale * feedback[j] + injection;
            advance (combWrite[j], combLines[j]);
        }

        outL[i] = outputGain * (y[0] - y[2] + y[4] - y[6]);
        outR[i] = outputGain * (y[1] - y[3] + y[5] - y[7]);
    }
}

} // namespace tavrel
