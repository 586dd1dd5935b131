#pragma once

// The output spectrum that the views draw: 64 logarithmic bands from 90 Hz to about
// 12 kHz, measured on the audio thread every 1024 output samples with a Hann window.
// The transform runs only when a view has read a band since the last one (and once
// after prepare): with no window open the audio thread does not pay for it.
// The transform is a small radix-2 FFT of its own with precomputed twiddles, so the
// audio thread takes no lock (the framework's fallback transform takes one per call).

#include <array>
#include <atomic>
#include <complex>

namespace tavrel
{

class SpectrumMeter
{
public:
    static constexpr int fftSize = 1024;
    static constexpr int numBands = 64;

    SpectrumMeter() noexcept;

    // Restarts the collection for a sample rate.
    void prepare (double sampleRate) noexcept;

    // Collects the mono mix (left + right) / 2 of n samples; `right` may be the left
    // channel again for a mono output. Updates the bands after every 1024 samples.
    void feed (const float* left, const float* right, int n) noexcept;

    // Collects n samples of silence; a frame of silence publishes the bands' floor
    // without a transform.
    void feedSilence (int n) noexcept;

    // Band j in 0..1; read by the views without a lock. Reading asks for the next frame.
    float band (int j) const noexcept
    {
        viewed.store (true, std::memory_order_relaxed);
        return spectrumBands[(size_t) j].load (std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<float>, numBands> spectrumBands {};
    mutable std::atomic<bool> viewed { true };   // set by the views, taken by the audio thread
    std::array<float, fftSize> fftWindow {};
    std::array<float, fftSize> fftData {};
    std::array<std::complex<float>, fftSize> work {};
    std::array<std::complex<float>, fftSize / 2> twiddles {};
    std::array<int, fftSize> bitReversed {};
    std::array<int, numBands> bandLow {}, bandHigh {};
    int fftFill = 0;
    bool frameSounded = false;   // the frame being collected holds more than silence

    void completeFrame() noexcept;
    void transformAndPublish() noexcept;
};

} // namespace tavrel
