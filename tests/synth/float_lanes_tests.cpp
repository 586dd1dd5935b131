#include "synth/float_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace tavrel
{
namespace
{

// The distance from the exact value in steps of the float spacing there.
double floatSteps (float approximation, double exact)
{
    const auto rounded = (float) std::abs (exact);
    const double spacing = (double) std::nextafter (rounded, INFINITY) - (double) rounded;
    return std::abs ((double) approximation - exact) / spacing;
}

// The worst error over a geometric or even sweep of [from, to], four different values at a
// time so that a lane mixing up with another shows.
double worstSteps (FloatLanes (*approximate) (FloatLanes), double (*exact) (double), double from, double to, bool geometric)
{
    constexpr int count = 40000;
    double worst = 0.0;
    for (int i = 0; i < count; i += 4)
    {
        FloatLanes x {};
        for (int lane = 0; lane < 4; ++lane)
        {
            const double t = (i + lane) / (double) (count - 1);
            x[lane] = (float) (geometric ? from * std::pow (to / from, t) : from + (to - from) * t);
        }
        const FloatLanes y = approximate (x);
        for (int lane = 0; lane < 4; ++lane)
            worst = std::max (worst, floatSteps (y[lane], exact ((double) x[lane])));
    }
    return worst;
}

double exactLog (double x) { return std::log (x); }
double exactExp (double x) { return std::exp (x); }

TEST (FloatLanes, LogAndExpAreWithinAFloatRounding)
{
    // The library's own float log and exp are half a step off at worst; these may be one.
    struct Case { const char* name; FloatLanes (*approximate) (FloatLanes); double (*exact) (double); double from, to; bool geometric; };
    const Case cases[] = {
        { "log of tiny", naturalLog, exactLog, 1.0e-37, 1.0e-3, true },
        { "log of envelopes", naturalLog, exactLog, 1.0e-3, 4.0, true },
        { "log around 1", naturalLog, exactLog, 0.5, 2.0, false },
        { "log of huge", naturalLog, exactLog, 4.0, 1.0e37, true },
        { "exp of gains", naturalExp, exactExp, -3.0, 1.0, false },
        { "exp of the whole range", naturalExp, exactExp, -79.9, 79.9, false },
    };
    for (const auto& c : cases)
        EXPECT_LE (worstSteps (c.approximate, c.exact, c.from, c.to, c.geometric), 1.5) << c.name;
}

TEST (FloatLanes, TruncationIsDefinedForEveryFloat)
{
    // Toward zero below 2^31 in size; beyond, and for infinities and NaN, -2^31. Each form
    // gives the same bits, four different values at a time.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float belowLimit = std::nextafter (0x1p31f, 0.0f);
    const float cases[] = { 0.0f, -0.0f, 0.25f, -0.75f,
                            1.0f, -1.0f, 2.5f, -2.5f,
                            1.0e-40f, -1.0e-40f, 8388607.5f, -8388609.0f,
                            belowLimit, -belowLimit, -0x1p31f, 0x1p31f,
                            3.0e9f, -3.0e9f, infinity, -infinity,
                            nan, -nan, 123456.789f, -0.5f };
    for (size_t i = 0; i < std::size (cases); i += 4)
    {
        const FloatLanes x { cases[i], cases[i + 1], cases[i + 2], cases[i + 3] };
        const FloatLanes native = truncated (x);
        const FloatLanes plain = truncatedInLanes (x);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float value = x[lane];
            const float expected = std::abs (value) < 0x1p31f ? std::trunc (value) : -0x1p31f;
            EXPECT_EQ (native[lane], expected) << value;
            EXPECT_EQ (std::bit_cast<std::uint32_t> (plain[lane]), std::bit_cast<std::uint32_t> (native[lane])) << value;
        }
    }
}

TEST (FloatLanes, LoadsAndStoresAtAnyOffset)
{
    float samples[9] {};
    storeLanes (samples + 3, FloatLanes { 1.0f, 2.0f, 3.0f, 4.0f });
    storeLanes (samples + 1, loadLanes (samples + 3) * 2.0f);
    const float expected[9] { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 3.0f, 4.0f, 0.0f, 0.0f };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (samples[i], expected[i]) << i;
}

} // namespace
} // namespace tavrel
