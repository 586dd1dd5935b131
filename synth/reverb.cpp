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

    // The input stages and the modulation run ahead of the combs by this many samples.
    constexpr int chunkSize = 64;

    constexpr int numCombs = Reverb::numCombs;
    using Lanes = std::array<float, numCombs>;
    using IndexLanes = std::array<std::int32_t, numCombs>;

    // The combs are fed the diffused input with alternating signs.
    constexpr Lanes injectionSign { 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f };

    void clearLine (std::vector<float>& line) noexcept { std::fill (line.begin(), line.end(), 0.0f); }

    // In-place unnormalised 8-point Walsh-Hadamard transform. Each butterfly is written
    // the same for every lane, a + b on the lower and a - b as a + (-b) on the upper
    // one, which gives the same sums and lets the compiler vectorise it with shuffles.
    void hadamard (Lanes& v) noexcept
    {
        for (int span = 1; span < numCombs; span *= 2)
        {
            Lanes partner, sign;
            for (int j = 0; j < numCombs; ++j)
            {
                partner[(size_t) j] = v[(size_t) (j ^ span)];
                sign[(size_t) j] = (j & span) != 0 ? -1.0f : 1.0f;
            }
            for (size_t j = 0; j < v.size(); ++j)
                v[j] = partner[j] + sign[j] * v[j];
        }
    }

    void advance (std::int32_t& index, const std::vector<float>& line) noexcept
    {
        if (++index == (std::int32_t) line.size())
            index = 0;
    }

    // What the combs need of one block's controls, per line.
    struct CombSettings
    {
        Lanes length {}, size {}, feedback {};
        float dampingCoefficient = 0.0f;
    };

    template <typename T>
    using PerLineAndSample = std::array<std::array<T, chunkSize>, numCombs>;

    // Where each line reads and writes over a chunk, worked out ahead of the combs so the
    // wrapping is a vector loop over samples rather than a branch per line and sample.
    struct CombPlan
    {
        PerLineAndSample<std::int32_t> earlier, later, writeAt;   // indices into the comb buffer
        PerLineAndSample<float> fraction;
    };

    // Plans `count` samples of one line, which reads `length + offset[i]` samples behind
    // its write index with linear interpolation.
    void planLine (CombPlan& plan, size_t line, std::int32_t start, std::int32_t size, std::int32_t write,
                   float length, const float* offset, int count) noexcept
    {
        const auto sizeAsFloat = (float) size;
        for (int i = 0; i < count; ++i)
        {
            // A chunk is shorter than any line, so the write index wraps at most once.
            std::int32_t w = write + i;
            w = w >= size ? w - size : w;
            float position = (float) w - (length + offset[i]);
            position = position < 0.0f ? position + sizeAsFloat : position;
            // A position just below 0 can round up to the length itself.
            position = position >= sizeAsFloat ? position - sizeAsFloat : position;
            const auto index = (std::int32_t) position;
            const std::int32_t next = index + 1;
            plan.fraction[line][(size_t) i] = position - (float) index;
            plan.earlier[line][(size_t) i] = start + index;
            plan.later[line][(size_t) i] = start + (next == size ? 0 : next);
            plan.writeAt[line][(size_t) i] = start + w;
        }
    }
}

Reverb::Reverb()
{
    prepare (44100.0);
}

void Reverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    std::int32_t total = 0;
    for (size_t j = 0; j < combMs.size(); ++j)
    {
        combStart[j] = total;
        combSize[j] = (std::int32_t) (combMs[j] * 1.6f * sampleRate / 1000.0f + 64.0f);
        total += combSize[j];
    }
    combBuffer.assign ((size_t) total, 0.0f);
    for (size_t k = 0; k < allPassLines.size(); ++k)
        allPassLines[k].assign ((size_t) (allPassMs[k] * sampleRate / 1000.0f) + 1, 0.0f);
    preDelayLine.assign ((size_t) (sampleRate * 0.12f) + 1, 0.0f);
    reset();
}

void Reverb::reset() noexcept
{
    clearLine (combBuffer);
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

// The pre-delay and the all-passes: the combs' input, which the combs do not feed back.
void Reverb::diffuse (const float* sendL, const float* sendR, float* diffused, int n,
                      std::int32_t preDelayRead, bool freeze) noexcept
{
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
        diffused[i] = u;
    }
}

// The modulated lines' read offsets, four a quarter cycle apart: sin, cos and their negatives.
void Reverb::modulate (float* sine, float* cosine, int n, float phaseStep) noexcept
{
    // A local phase: the member could be taken to alias the stores.
    float phase = modulationPhase;
    for (int i = 0; i < n; ++i)
    {
        phase += phaseStep;
        if (phase >= 1.0f)
            phase -= 1.0f;
        sine[i] = phase;
    }
    modulationPhase = phase;
    for (int i = 0; i < n; ++i)
    {
        const float phase = sine[i];
        sine[i] = modulationDepth * sineOfTurns (phase);
        cosine[i] = modulationDepth * sineOfTurns (phase + 0.25f);
    }
}

void Reverb::render (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                     float size, float preDelaySeconds, bool freeze) noexcept
{
    size = clampControl (size, 0.0f, 1.0f);
    const float decaySamples = sampleRate * (0.6f + 2.6f * size * size);   // to -60 dB
    const float lengthScale = 0.55f + 0.9f * size;

    // At least 7 samples, so the modulated read never passes the write index.
    CombSettings combs;
    combs.dampingCoefficient = freeze ? 0.02f : 0.12f + 0.25f * (1.0f - size);
    for (size_t j = 0; j < combMs.size(); ++j)
    {
        combs.size[j] = (float) combSize[j];
        combs.length[j] = std::clamp (lengthScale * combMs[j] * sampleRate / 1000.0f, 7.0f, combs.size[j] - 20.0f);
        combs.feedback[j] = freeze ? 0.9999f : std::pow (10.0f, -3.0f * combs.length[j] / decaySamples);
    }

    const float preDelay = sampleRate * preDelaySeconds;
    const auto longestPreDelay = (std::int32_t) preDelayLine.size() - 1;
    const std::int32_t preDelayRead = preDelay >= 1.0f ? (preDelay < (float) longestPreDelay ? (std::int32_t) preDelay : longestPreDelay) : 1;
    const float phaseStep = modulationHz / sampleRate;

    // Kept in locals over the block: a store to the lines could otherwise be taken to
    // change them.
    float* const buffer = combBuffer.data();
    alignas (16) Lanes lowPassed = damping;
    for (int start = 0; start < n; start += chunkSize)
    {
        const int count = std::min (chunkSize, n - start);
        std::array<float, chunkSize> diffused, sine, cosine, negativeSine, negativeCosine, unmodulated {};
        diffuse (sendL + start, sendR + start, diffused.data(), count, preDelayRead, freeze);
        modulate (sine.data(), cosine.data(), count, phaseStep);
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            negativeSine[i] = -sine[i];
            negativeCosine[i] = -cosine[i];
        }

        const std::array<const float*, numCombs> offset { sine.data(), cosine.data(), negativeSine.data(), negativeCosine.data(),
                                                         unmodulated.data(), unmodulated.data(), unmodulated.data(), unmodulated.data() };
        CombPlan plan;
        for (size_t j = 0; j < numCombs; ++j)
        {
            planLine (plan, j, combStart[j], combSize[j], combWrite[j], combs.length[j], offset[j], count);
            combWrite[j] = (combWrite[j] + count) % combSize[j];
        }

        for (size_t i = 0; i < (size_t) count; ++i)
        {
            alignas (16) Lanes y;
            for (size_t j = 0; j < numCombs; ++j)
            {
                const float a = buffer[plan.earlier[j][i]], b = buffer[plan.later[j][i]];
                const float r = a + plan.fraction[j][i] * (b - a);
                lowPassed[j] = r + (lowPassed[j] - r) * combs.dampingCoefficient;
                y[j] = lowPassed[j];
            }

            alignas (16) Lanes mixed = y;
            hadamard (mixed);
            const float u = diffused[i];
            for (size_t j = 0; j < numCombs; ++j)
                buffer[plan.writeAt[j][i]] = mixed[j] * hadamardScale * combs.feedback[j] + injectionSign[j] * u;

            outL[(size_t) start + i] = outputGain * (y[0] - y[2] + y[4] - y[6]);
            outR[(size_t) start + i] = outputGain * (y[1] - y[3] + y[5] - y[7]);
        }
    }
    damping = lowPassed;
}

} // namespace tavrel
