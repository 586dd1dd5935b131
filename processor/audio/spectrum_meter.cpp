/*
 * Gathers the mono output into windowed frames of 1024 samples and turns a full frame into band
 * levels. Sound and silence fill the same frame through one write position; when it is full, the
 * transform runs only if a view has asked and the frame held sound. The levels are separate
 * relaxed atomics, so a reader may see bands of two frames.
 */
#include "processor/audio/spectrum_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr int fftOrder = 10;
    static_assert (1 << fftOrder == SpectrumMeter::fftSize);

    constexpr double lowestBandHz = 90.0;
    constexpr double bandSpan = 133.0;          // the top band ends 133 times higher
    // A full-scale sine centred on a bin reaches about 256 under the Hann window, half of 1024 /
    // 2, so it reads as 1, or 0 dB.
    constexpr float magnitudeScale = 1.0f / 256.0f;
    constexpr float floorDb = -90.0f;

    int reverseBits (int value) noexcept
    {
        int reversed = 0;
        for (int bit = 0; bit < fftOrder; ++bit)
            reversed |= ((value >> bit) & 1) << (fftOrder - 1 - bit);
        return reversed;
    }
}

SpectrumMeter::SpectrumMeter() noexcept
{
    const double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < fftSize; ++i)
    {
        fftWindow[(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * i / (fftSize - 1)));
        bitReversed[(size_t) i] = reverseBits (i);
    }
    for (int k = 0; k < fftSize / 2; ++k)
        twiddles[(size_t) k] = std::polar (1.0f, (float) (-twoPi * k / fftSize));
    prepare (44100.0);
}

void SpectrumMeter::prepare (double sampleRate) noexcept
{
    fftFill = 0;
    frameSounded = false;
    viewed.store (true, std::memory_order_relaxed);
    const double binHz = sampleRate / fftSize;
    // At 44100 Hz a bin is 43.07 Hz wide, so the lowest edge, 90 Hz, falls in bin 2. The clamps
    // below leave out bin 0 and give a band at least one bin, so narrow low bands share bins.
    const auto binOf = [binHz] (int edge) { return (int) (lowestBandHz * std::pow (bandSpan, edge / (double) numBands) / binHz); };
    for (int j = 0; j < numBands; ++j)
    {
        const int low = std::clamp (binOf (j), 1, fftSize / 2 - 1);
        bandLow[(size_t) j] = low;
        bandHigh[(size_t) j] = std::clamp (binOf (j + 1), low, fftSize / 2 - 1);
    }
}

void SpectrumMeter::feed (const float* left, const float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        frameSounded = true;
        fftData[(size_t) fftFill] = (left[i] + right[i]) * 0.5f * fftWindow[(size_t) fftFill];
        if (++fftFill == fftSize)
            completeFrame();
    }
}

void SpectrumMeter::feedSilence (int n) noexcept
{
    for (int left = n; left > 0;)
    {
        const int run = std::min (left, fftSize - fftFill);
        std::fill_n (fftData.begin() + fftFill, run, 0.0f);
        fftFill += run;
        left -= run;
        if (fftFill == fftSize)
            completeFrame();
    }
}

void SpectrumMeter::completeFrame() noexcept
{
    fftFill = 0;
    // Taking the request clears it; a view that reads a band afterwards asks for the next frame.
    if (viewed.exchange (false, std::memory_order_relaxed))
    {
        if (frameSounded)
            transformAndPublish();
        else
            for (auto& band : spectrumBands)
                band.store (0.0f, std::memory_order_relaxed);   // the floor, as the transform of silence gives
    }
    frameSounded = false;
}

void SpectrumMeter::transformAndPublish() noexcept
{
    // The butterflies work in place and need their input in bit-reversed order: sample 1 goes to
    // 512.
    for (int i = 0; i < fftSize; ++i)
        work[(size_t) bitReversed[(size_t) i]] = { fftData[(size_t) i], 0.0f };

    for (int half = 1; half < fftSize; half *= 2)
    {
        // One table serves every pass: with `half` at 1 the stride is 512, with 512 it is 1.
        const int stride = fftSize / (2 * half);
        for (int start = 0; start < fftSize; start += 2 * half)
            for (int k = 0; k < half; ++k)
            {
                const auto odd = work[(size_t) (start + k + half)] * twiddles[(size_t) (k * stride)];
                const auto even = work[(size_t) (start + k)];
                work[(size_t) (start + k)] = even + odd;
                work[(size_t) (start + k + half)] = even - odd;
            }
    }

    for (int j = 0; j < numBands; ++j)
    {
        float peak = 0.0f;
        for (int bin = bandLow[(size_t) j]; bin <= bandHigh[(size_t) j]; ++bin)
            peak = std::max (peak, std::abs (work[(size_t) bin]));
        const float magnitude = peak * magnitudeScale;
        // A non-finite sample reads as the floor rather than reaching the views.
        const float db = magnitude > 0.0f && std::isfinite (magnitude) ? std::max (20.0f * std::log10 (magnitude), floorDb) : floorDb;
        // Maps -72 dB to 0 and -12 dB to 1, so -42 dB reads 0.5.
        spectrumBands[(size_t) j].store (std::clamp ((db + 72.0f) / 60.0f, 0.0f, 1.0f), std::memory_order_relaxed);
    }
}

} // namespace tavrel
