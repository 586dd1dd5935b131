#include "synth/state_variable_filter.h"
#include "tests/synth/signals.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

// The steady-state gain of a sine through the filter at one output shape.
float gainAt (float cutoff, float resonance, float shape, double frequency)
{
    StateVariableFilter filter;
    filter.setup (cutoff, resonance, (float) sampleRate);
    const auto in = sine (frequency, 1.0f, samplesFor (0.5));
    std::vector<float> out ((size_t) in.size());
    for (int i = 0; i < in.size(); ++i)
        out[(size_t) i] = filter.process (in.left[(size_t) i], shape);
    return peak (out, samplesFor (0.4), in.size());
}

TEST (StateVariableFilter, ShapesMatchTheAnalogPrototype)
{
    // At the cutoff every shape has gain 1 / k (k = 2 - 1.85 x resonance); a decade
    // away the low-pass passes and the high-pass cuts by 40 dB, as in the analog
    // prototype 1 / (s^2 + k s + 1).
    struct Case { float resonance; float shape; double frequency; float gain; };
    for (const auto c : { Case { 0.0f, 0.0f, 1000.0, 0.5f }, Case { 0.0f, 0.5f, 1000.0, 0.5f }, Case { 0.0f, 1.0f, 1000.0, 0.5f },
                          Case { 1.0f, 0.5f, 1000.0, 1.0f / 0.15f }, Case { 0.0f, 0.0f, 100.0, 0.981f },
                          Case { 0.0f, 1.0f, 100.0, 0.0098f } })
        EXPECT_NEAR (gainAt (1000.0f, c.resonance, c.shape, c.frequency) / c.gain, 1.0f, 0.01f)
            << "resonance " << c.resonance << " shape " << c.shape << " at " << c.frequency << " Hz";
}

TEST (StateVariableFilter, CutoffStaysBetween30HzAndBelowNyquist)
{
    constexpr float rate = (float) sampleRate;
    struct Case { float asked; float used; };
    for (const auto c : { Case { 1.0e9f, 0.45f * rate }, Case { std::numeric_limits<float>::infinity(), 0.45f * rate },
                          Case { 0.0f, 30.0f }, Case { -500.0f, 30.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 30.0f } })
    {
        StateVariableFilter asked, used;
        asked.setup (c.asked, 0.5f, rate);
        used.setup (c.used, 0.5f, rate);
        EXPECT_EQ (asked.a1, used.a1) << c.asked;
        EXPECT_EQ (asked.a3, used.a3) << c.asked;
    }
}

} // namespace
} // namespace tavrel
