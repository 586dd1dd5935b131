#pragma once

// The phase of an LFO or a hold clock in turns, stepped once per sample, and the same
// many steps at once for a stage that rests over silence: the result is the very float
// the single steps give, so the stage carries on as if it had run.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrel
{

// One sample: the step is added, and once the phase reaches 1 its whole turns go.
inline void stepPhase (float& phase, float step) noexcept
{
    phase += step;
    if (phase >= 1.0f)
        phase -= std::floor (phase);
}

// n samples of stepPhase. While the phase stays between two powers of two, every
// addition of the step rounds to the same multiple of the spacing of floats there, so a
// run of additions is one exact product; the additions that cross a power of two or
// reach a whole turn are taken one by one. A step of more than a sixteenth of a turn
// crosses too often for runs to pay.
inline void stepPhase (float& phase, float step, int n) noexcept
{
    if (! (step > 0.0f && step < 1.0f / 16.0f))
    {
        for (int i = 0; i < n; ++i)
            stepPhase (phase, step);
        return;
    }

    while (n > 0)
    {
        std::int64_t run = 0;
        double increment = 0.0;
        if (phase > 0.0f)
        {
            int exponent = 0;
            std::frexp (phase, &exponent);   // phase in [2^(exponent - 1), 2^exponent)
            const double spacing = std::ldexp (1.0, exponent - 24);
            const double top = std::ldexp (1.0, exponent);
            const double units = (double) step / spacing;
            // A step of exactly half a spacing plus whole ones rounds to even: that
            // alternates, so those additions are taken one by one.
            if (units - std::floor (units) != 0.5)
            {
                increment = std::round (units) * spacing;
                if (increment == 0.0)
                    return;   // each addition rounds back to the phase itself
                // The additions from phase + i x increment whose sums stay a spacing below
                // the top; floor() errs only toward fewer.
                const double room = (top - spacing - (double) step - (double) phase) / increment;
                run = room > 0.0 ? std::min ((std::int64_t) std::floor (room), (std::int64_t) n) : 0;
            }
        }
        if (run > 0)
        {
            phase = (float) ((double) phase + (double) run * increment);
            n -= (int) run;
        }
        else
        {
            stepPhase (phase, step);
            --n;
        }
    }
}

} // namespace tavrel
