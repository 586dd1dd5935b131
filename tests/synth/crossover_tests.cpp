/*
 * Tests the two-band crossover against a reference filter, against theory and at its smallest
 * states. The first two tests run whole signals through split, which starts from a freshly
 * prepared crossover on each call, so no state carries over between cases. One compares the bands
 * sample by sample with JUCE's Linkwitz-Riley filters, the other measures their steady levels. The
 * last sets filter states by hand and needs no signal.
 */
#include "synth/crossover_lanes.h"
#include "tests/synth/signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

using namespace test;

// Both channels through the crossover: the low band in out.first, the high band in out.second.
std::pair<Stereo, Stereo> split (const Stereo& in, float frequency, double rate)
{
    CrossoverLanes crossover;
    prepareCrossover (crossover, frequency, rate);
    Stereo low (in.size()), high (in.size());
    for (size_t i = 0; i < (size_t) in.size(); ++i)
    {
        // Each channel goes in twice because one call filters all four lanes: the first pair comes
        // back as the low band, the second as the high band.
        const FloatLanes bands = splitBands (crossover, FloatLanes { in.left[i], in.right[i], in.left[i], in.right[i] });
        low.left[i] = bands[0];
        low.right[i] = bands[1];
        high.left[i] = bands[2];
        high.right[i] = bands[3];
    }
    return { low, high };
}

TEST (CrossoverLanes, GivesTheFrameworksLinkwitzRileyBitForBit)
{
    // The last two ask for more than 0.45 x the sample rate and get that instead.
    struct Case { double rate; float frequency; float used; };
    for (const auto c : { Case { 48000.0, 140.0f, 140.0f }, Case { 44100.0, 2600.0f, 2600.0f }, Case { 96000.0, 140.0f, 140.0f },
                          Case { 4000.0, 2600.0f, 1800.0f }, Case { 1000.0, 2600.0f, 450.0f } })
    {
        const auto in = noise (0.5f, 4000);
        const auto [low, high] = split (in, c.frequency, c.rate);

        using Filter = juce::dsp::LinkwitzRileyFilter<float>;
        Filter lowPass, highPass;
        for (auto* filter : { &lowPass, &highPass })
        {
            filter->prepare ({ c.rate, 1, 2 });
            filter->setType (filter == &lowPass ? juce::dsp::LinkwitzRileyFilterType::lowpass : juce::dsp::LinkwitzRileyFilterType::highpass);
            // The reference gets the limited frequency, for example 0.45 x 4000 = 1800 Hz, since
            // 2600 Hz would lie above that rate's Nyquist frequency of 2000 Hz.
            filter->setCutoffFrequency (c.used);
        }
        int mismatches = 0;
        for (size_t i = 0; i < (size_t) in.size(); ++i)
            for (int channel = 0; channel < 2; ++channel)
            {
                const float x = channel == 0 ? in.left[i] : in.right[i];
                // Each call advances that channel's filter state, so every sample must pass
                // through each filter exactly once and in order.
                mismatches += lowPass.processSample (channel, x) != (channel == 0 ? low.left[i] : low.right[i]);
                mismatches += highPass.processSample (channel, x) != (channel == 0 ? high.left[i] : high.right[i]);
            }
        EXPECT_EQ (mismatches, 0) << c.frequency << " Hz at " << c.rate;
    }
}

TEST (CrossoverLanes, BandsSumToAnAllPass)
{
    // A fourth-order Linkwitz-Riley pair: the bands add up to the input's level at every
    // frequency, and each is the square of a second-order Butterworth filter's response,
    // 1 / (1 + r^4) at r = f / crossover with the frequencies warped by tan (pi f / rate).
    constexpr float crossoverFrequency = 1000.0f;
    struct Case { double frequency; float lowDb; float highDb; };
    for (const auto c : { Case { 60.0, 0.0f, -97.8f }, Case { 500.0, -0.52f, -24.64f }, Case { 1000.0, -6.02f, -6.02f },
                          Case { 2000.0, -24.75f, -0.52f }, Case { 12000.0, -94.68f, 0.0f } })
    {
        const auto in = sine (c.frequency, 0.5f, samplesFor (0.5));
        auto [low, high] = split (in, crossoverFrequency, sampleRate);
        // Measuring only the last 0.2 s leaves out the filters' response to the sine's sudden
        // start.
        const int from = samplesFor (0.3), to = in.size();
        const auto levelDb = [&] (const Stereo& s) { return 10.0f * (float) std::log10 (energy (s, from, to) / energy (in, from, to)); };

        Stereo sum (in.size());
        for (size_t i = 0; i < (size_t) in.size(); ++i)
        {
            // Added as samples, since phase counts: at the crossover two in-phase halves give 0
            // dB, while adding their energies, 0.25 + 0.25, would give -3 dB.
            sum.left[i] = low.left[i] + high.left[i];
            sum.right[i] = low.right[i] + high.right[i];
        }
        EXPECT_NEAR (levelDb (sum), 0.0f, 0.01f) << c.frequency << " Hz";
        EXPECT_NEAR (levelDb (low), c.lowDb, 0.1f) << c.frequency << " Hz";
        EXPECT_NEAR (levelDb (high), c.highDb, 0.1f) << c.frequency << " Hz";
    }
}

TEST (CrossoverLanes, SnapsOnlyStatesTooSmallToHear)
{
    CrossoverLanes crossover;
    prepareCrossover (crossover, 140.0f, sampleRate);
    // The values straddle the limit in both signs: 1.0e-8 must still go, 2.0e-8 must stay, and a
    // large lane must not keep its small neighbours alive.
    crossover.first1 = FloatLanes { 1.0e-9f, -1.0e-9f, 2.0e-8f, -2.0e-8f };
    crossover.second2 = FloatLanes { 0.5f, 1.0e-8f, -1.0e-30f, -0.5f };
    snapToZero (crossover);
    for (int lane = 0; lane < 4; ++lane)
    {
        // The comparison takes -0.0 as equal to 0.0, so a cleared negative state may keep its
        // sign.
        EXPECT_EQ (crossover.first1[lane], (FloatLanes { 0.0f, 0.0f, 2.0e-8f, -2.0e-8f })[lane]) << lane;
        EXPECT_EQ (crossover.second2[lane], (FloatLanes { 0.5f, 0.0f, 0.0f, -0.5f })[lane]) << lane;
    }
}

} // namespace
} // namespace tavrel
