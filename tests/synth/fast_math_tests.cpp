/*
 * Sweeps the fast sine, exponential, tanh and fraction functions over dense grids and compares
 * them with the standard library. The first three may differ by a small fixed error, while the
 * fraction must match exactly. The limits of the tanh are checked one by one.
 */
#include "synth/float_lanes.h"
#include "synth/fast_sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tavrel
{
namespace
{

// Compared with the library in double precision over every range the voices use.
TEST (FastMath, SinesExponentialsAndTanhStayWithinAFewRoundingsOfTheLibrary)
{
    double worstSine = 0.0, worstExp = 0.0, worstTanh = 0.0;
    for (int i = -200000; i <= 200000; ++i)
    {
        const float turns = (float) i * 0.00037f;   // about +-74 cycles
        worstSine = std::max (worstSine, std::abs (sineOfTurns (turns) - std::sin (2.0 * std::numbers::pi * (double) turns)));

        const float x = (float) i * 0.000399f;      // within +-80
        const double e = std::exp ((double) x);
        // The error is relative here because the results run from about e^-80 to e^80; sine and
        // tanh stay within 1, so an absolute error suits them.
        worstExp = std::max (worstExp, std::abs (naturalExp (x) - e) / e);

        const float y = (float) i * 0.00005f;       // +-10
        worstTanh = std::max (worstTanh, std::abs (saturate (y) - std::tanh ((double) y)));
    }
    EXPECT_LT (worstSine, 2.5e-7);
    EXPECT_LT (worstExp, 4e-7);
    EXPECT_LT (worstTanh, 3e-7);
}

TEST (FastMath, TheFractionOfANumberIsExactlyWhatFloorLeaves)
{
    for (int i = -300000; i <= 300000; ++i)
    {
        // The small second term, up to 6e-6 either way, moves the values off the even grid.
        const float x = (float) i * 0.0013f + (float) (i % 7) * 1e-6f;
        ASSERT_EQ (fractionOf (x), x - std::floor (x)) << x;
    }
}

TEST (FastMath, SaturationEndsAtExactlyOneAndNaNStaysNaN)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ (saturate (50.0f), 1.0f);
    EXPECT_EQ (saturate (-50.0f), -1.0f);
    EXPECT_EQ (saturate (infinity), 1.0f);
    EXPECT_EQ (saturate (-infinity), -1.0f);
    EXPECT_EQ (saturate (0.0f), 0.0f);
    EXPECT_TRUE (std::isnan (saturate (std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
} // namespace tavrel
