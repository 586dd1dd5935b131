#include "synth/reverb.h"

#include "synth/fast_sine.h"
#include "synth/phase_steps.h"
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

    // The reverb runs in chunks of at most this many samples, each stage over a whole
    // chunk before the next, so its loops run over samples and vectorise. A chunk is
    // also no longer than the shortest delay, so within one no stage reads a sample
    // that the same chunk writes.
    constexpr int longestChunk = 64;

    constexpr size_t numCombs = Reverb::numCombs;
    using Lanes = std::array<float, numCombs>;
    using ChunkOfLines = std::array<std::array<float, longestChunk>, numCombs>;

    // The combs take the diffused input with alternating signs.
    constexpr Lanes injectionSign { 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f };

    // The first four lines' reads move a quarter cycle apart, with the sine, the cosine
    // and their negatives (the even lines with the sine, the odd with the cosine); the
    // other four hold still.
    constexpr Lanes modulationSign { 1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    void clearLine (std::vector<float>& line) noexcept { std::fill (line.begin(), line.end(), 0.0f); }

    // In-place unnormalised 8-point Walsh-Hadamard transform: three equal stages of
    // sums and differences of neighbours, which give the same sums in the same order as
    // butterflies of span 1, 2 and 4 in place, and are short enough for the compiler to
    // unroll and then vectorise over samples.
    void hadamard (Lanes& v) noexcept
    {
        constexpr size_t half = numCombs / 2;
        for (int stage = 0; stage < 3; ++stage)
        {
            const Lanes in = v;
            for (size_t k = 0; k < half; ++k)
            {
                v[k] = in[2 * k] + in[2 * k + 1];
                v[k + half] = in[2 * k] - in[2 * k + 1];
            }
        }
    }

    void advance (std::int32_t& index, const std::vector<float>& line) noexcept
    {
        if (++index == (std::int32_t) line.size())
            index = 0;
    }

    // Calls run (first, count) over [write, write + n) of a circular line of `size`
    // samples, in at most two runs that do not wrap; returns the index after the last.
    template <typename Run>
    std::int32_t inRuns (std::int32_t size, std::int32_t write, int n, Run&& run) noexcept
    {
        const int first = std::min (n, (int) (size - write));
        run (write, 0, first);
        if (first < n)
            run (0, first, n - first);
        return (write + n) % size;
    }

    float largestMagnitude (const float* samples, int n) noexcept
    {
        float largest = 0.0f;
        for (int i = 0; i < n; ++i)
            largest = std::max (largest, std::abs (samples[i]));
        return largest;
    }

    // A chunk's samples through one all-pass, which is no shorter than the chunk; returns
    // the largest magnitude written into the line.
    float diffuseThrough (std::vector<float>& line, std::int32_t& write, float* signal, int n) noexcept
    {
        float* const cells = line.data();
        float written = 0.0f;
        write = inRuns ((std::int32_t) line.size(), write, n, [&] (std::int32_t at, int offset, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                const float delayed = cells[at + i];
                const float cell = signal[offset + i] + allPassGain * delayed;
                cells[at + i] = cell;
                signal[offset + i] = delayed - allPassGain * cell;
            }
            written = std::max (written, largestMagnitude (cells + at, count));
        });
        return written;
    }

    // Reads n samples of a comb line `length + sign * modulation[i]` samples behind its
    // write index, with linear interpolation. The positions are worked out first, in a
    // loop that vectorises; the reads that follow are scalar.
    void readComb (const std::vector<float>& line, std::int32_t write, float length, float sign,
                   const float* modulation, float* read, int n) noexcept
    {
        const auto size = (std::int32_t) line.size();
        const auto sizeAsFloat = (float) size;
        std::array<std::int32_t, longestChunk> earlier, later;
        std::array<float, longestChunk> fraction;
        for (int i = 0; i < n; ++i)
        {
            const std::int32_t w = write + i < size ? write + i : write + i - size;
            float position = (float) w - (length + sign * modulation[i]);
            position = position < 0.0f ? position + sizeAsFloat : position;
            // A position just below 0 can round up to the length itself.
            position = position >= sizeAsFloat ? position - sizeAsFloat : position;
            const auto index = (std::int32_t) position;
            earlier[(size_t) i] = index;
            later[(size_t) i] = index + 1 == size ? 0 : index + 1;
            fraction[(size_t) i] = position - (float) index;
        }

        const float* const cells = line.data();
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const float a = cells[earlier[i]], b = cells[later[i]];
            read[i] = a + fraction[i] * (b - a);
        }
    }

    void writeComb (std::vector<float>& line, std::int32_t& write, const float* feed, int n) noexcept
    {
        float* const cells = line.data();
        write = inRuns ((std::int32_t) line.size(), write, n, [&] (std::int32_t at, int offset, int count)
        {
            std::copy (feed + offset, feed + offset + count, cells + at);
        });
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
    longestLine = (std::int64_t) preDelayLine.size();
    for (const auto& line : combLines)
        longestLine = std::max (longestLine, (std::int64_t) line.size());
    for (const auto& line : allPassLines)
        longestLine = std::max (longestLine, (std::int64_t) line.size());
    reset();
}

void Reverb::reset() noexcept
{
    settle();
    combWrite.fill (0);
    allPassWrite.fill (0);
    preDelayWrite = 0;
    modulationPhase = 0.0f;
}

// The lines keep their positions: where a comb is read from rounds with its write index.
void Reverb::settle() noexcept
{
    for (auto& line : combLines)
        clearLine (line);
    for (auto& line : allPassLines)
        clearLine (line);
    clearLine (preDelayLine);
    damping.fill (0.0f);
    quietSamples = longestLine;
}

bool Reverb::isAtRest() const noexcept
{
    return quietSamples >= longestLine
        && std::all_of (damping.begin(), damping.end(), [] (float state) { return std::abs (state) <= restLevel; });
}

void Reverb::keepTime (int n) noexcept
{
    stepPhase (modulationPhase, modulationHz / sampleRate, n);
    const auto advanceBy = [n] (std::int32_t& index, const std::vector<float>& line)
    {
        index = (std::int32_t) ((index + (std::int64_t) n) % (std::int64_t) line.size());
    };
    for (size_t j = 0; j < combLines.size(); ++j)
        advanceBy (combWrite[j], combLines[j]);
    for (size_t k = 0; k < allPassLines.size(); ++k)
        advanceBy (allPassWrite[k], allPassLines[k]);
    advanceBy (preDelayWrite, preDelayLine);
    quietSamples += n;
}

void Reverb::process (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                      float size, float preDelaySeconds, bool freeze) noexcept
{
    if (n < 1)
        return;

    if (freeze || (allFinite (sendL, n) && allFinite (sendR, n)))
    {
        const juce::ScopedNoDenormals noDenormals;
        const float written = render (sendL, sendR, outL, outR, n, size, preDelaySeconds, freeze);
        if (allFinite (outL, n) && allFinite (outR, n))
        {
            quietSamples = written <= restLevel ? quietSamples + n : 0;
            return;
        }
    }

    reset();
    silence (outL, n);
    silence (outR, n);
}

// The pre-delay and the all-passes: the combs' input, which the combs do not feed back.
float Reverb::delayAndDiffuse (const float* sendL, const float* sendR, float* diffused, int n,
                               std::int32_t preDelayRead, bool freeze) noexcept
{
    float written = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float sent = freeze ? 0.0f : 0.5f * (sendL[i] + sendR[i]);
        written = std::max (written, std::abs (sent));
        preDelayLine[(size_t) preDelayWrite] = sent;
        auto readIndex = preDelayWrite - preDelayRead;
        if (readIndex < 0)
            readIndex += (std::int32_t) preDelayLine.size();
        diffused[i] = preDelayLine[(size_t) readIndex];
        advance (preDelayWrite, preDelayLine);
    }
    for (size_t k = 0; k < allPassLines.size(); ++k)
        written = std::max (written, diffuseThrough (allPassLines[k], allPassWrite[k], diffused, n));
    return written;
}

// The modulated comb reads' offsets over n samples, in samples.
void Reverb::modulate (float* sine, float* cosine, int n, float phaseStep) noexcept
{
    std::array<float, longestChunk> turns;
    float phase = modulationPhase;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        phase += phaseStep;
        if (phase >= 1.0f)
            phase -= 1.0f;
        turns[i] = phase;
    }
    modulationPhase = phase;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        sine[i] = modulationDepth * sineOfTurns (turns[i]);
        cosine[i] = modulationDepth * sineOfTurns (turns[i] + 0.25f);
    }
}

float Reverb::render (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                      float size, float preDelaySeconds, bool freeze) noexcept
{
    size = clampControl (size, 0.0f, 1.0f);
    const float decaySamples = sampleRate * (0.6f + 2.6f * size * size);   // to -60 dB
    const float lengthScale = 0.55f + 0.9f * size;
    const float dampingCoefficient = freeze ? 0.02f : 0.12f + 0.25f * (1.0f - size);

    // At least 7 samples, so the modulated read never passes the write index.
    Lanes length {}, feedback {};
    for (size_t j = 0; j < combLines.size(); ++j)
    {
        length[j] = std::clamp (lengthScale * combMs[j] * sampleRate / 1000.0f, 7.0f, (float) combLines[j].size() - 20.0f);
        feedback[j] = freeze ? 0.9999f : std::pow (10.0f, -3.0f * length[j] / decaySamples);
    }

    const float preDelay = sampleRate * preDelaySeconds;
    const auto longestPreDelay = (std::int32_t) preDelayLine.size() - 1;
    const std::int32_t preDelayRead = preDelay >= 1.0f ? (preDelay < (float) longestPreDelay ? (std::int32_t) preDelay : longestPreDelay) : 1;
    const float phaseStep = modulationHz / sampleRate;

    // A comb reads back at least its length less the modulation depth and interpolates
    // towards the sample after: a chunk stays one sample short of that, and one more
    // for rounding. An all-pass reads back its whole line.
    int chunk = std::min (longestChunk, (int) (*std::min_element (length.begin(), length.end()) - modulationDepth) - 2);
    for (const auto& line : allPassLines)
        chunk = std::min (chunk, (int) line.size());
    chunk = std::max (chunk, 1);

    // In a local over the block: a store to the chunks could otherwise be taken to change it.
    Lanes lowPassed = damping;
    float written = 0.0f;
    for (int start = 0; start < n; start += chunk)
    {
        const int count = std::min (chunk, n - start);
        std::array<float, longestChunk> diffused, sine, cosine;
        written = std::max (written, delayAndDiffuse (sendL + start, sendR + start, diffused.data(), count, preDelayRead, freeze));
        modulate (sine.data(), cosine.data(), count, phaseStep);

        // Each line's chunk holds its reads, then their low-passed values, then what
        // goes back into the line.
        ChunkOfLines lines;
        for (size_t j = 0; j < numCombs; ++j)
            readComb (combLines[j], combWrite[j], length[j], modulationSign[j], j % 2 == 0 ? sine.data() : cosine.data(),
                      lines[j].data(), count);

        // The damping is the one recurrence from sample to sample; the matrix and the
        // outputs that follow are vector loops over samples.
        for (size_t i = 0; i < (size_t) count; ++i)
            for (size_t j = 0; j < numCombs; ++j)
            {
                lowPassed[j] = lines[j][i] + (lowPassed[j] - lines[j][i]) * dampingCoefficient;
                lines[j][i] = lowPassed[j];
            }

        for (size_t i = 0; i < (size_t) count; ++i)
        {
            Lanes y;
            for (size_t j = 0; j < numCombs; ++j)
                y[j] = lines[j][i];
            outL[(size_t) start + i] = outputGain * (y[0] - y[2] + y[4] - y[6]);
            outR[(size_t) start + i] = outputGain * (y[1] - y[3] + y[5] - y[7]);

            hadamard (y);
            for (size_t j = 0; j < numCombs; ++j)
                lines[j][i] = y[j] * hadamardScale * feedback[j] + injectionSign[j] * diffused[i];
        }

        for (size_t j = 0; j < numCombs; ++j)
        {
            writeComb (combLines[j], combWrite[j], lines[j].data(), count);
            written = std::max (written, largestMagnitude (lines[j].data(), count));
        }
    }
    damping = lowPassed;
    return written;
}

} // namespace tavrel
