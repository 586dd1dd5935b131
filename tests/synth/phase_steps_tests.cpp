#include "synth/phase_steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace tavrel
{
namespace
{

// A resting effect stage steps its LFO phases many samples at once; the phase it ends on
// must be the very float that sample-by-sample stepping gives, or a sound after the rest
// would not match one rendered without it.
TEST (PhaseSteps, ManyStepsAtOnceEndOnTheFloatOfSingleSteps)
{
    // The chain's and the reverb's LFOs and the lofi's hold clock at common rates, and
    // steps that sit exactly half a spacing off a multiple (their additions round to even).
    const float steps[] = { 0.55f / 44100.0f, 0.55f / 48000.0f, 0.55f / 96000.0f, 6.3f / 48000.0f, 0.31f / 44100.0f,
                            0.31f / 192000.0f, 22000.0f / 48000.0f, 8000.0f / 44100.0f, 0.06f, 0.0624999f,
                            std::ldexp (1.5f, -24), std::ldexp (3.0f, -25), std::ldexp (1.0f, -30) };
    const int counts[] = { 1, 2, 15, 512, 4096, 100000 };

    std::mt19937 random (7);
    std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);
    for (const float step : steps)
        for (const int count : counts)
            for (const float start : { 0.0f, 0.49999997f, 0.9999999f, std::ldexp (1.0f, -20), anywhere (random), anywhere (random) })
            {
                float single = start, many = start;
                for (int i = 0; i < count; ++i)
                    stepPhase (single, step);
                stepPhase (many, step, count);
                EXPECT_EQ (std::bit_cast<std::uint32_t> (many), std::bit_cast<std::uint32_t> (single))
                    << "step " << step << ", " << count << " samples from " << start;
            }
}

} // namespace
} // namespace tavrel
