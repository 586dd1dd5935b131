// The step clock, the rhythm modes and the arpeggiator of the synth engine. Not built
// yet: slices run to the end of the block or the scratch length, no step fires, the
// voices' mix passes unshaped and the arpeggiator plays nothing.

#include "synth/synth_engine.h"

#include <algorithm>

namespace tavrel
{

double SynthEngine::stepLength() const noexcept
{
    constexpr std::array<double, 4> beatsPerStep { 0.25, 0.5, 1.0 / 3.0, 1.0 };
    return beatsPerStep[(size_t) std::clamp (targetPatch.rhythmRate, 0, 3)];
}

double SynthEngine::swingTime (double x) const noexcept
{
    return x;
}

void SynthEngine::arpStep (std::int32_t step, const EngineControls&) noexcept
{
    const std::int32_t steps = std::max (livePatch.steps, 1);
    patternStep = ((step % steps) + steps) % steps;
}

int SynthEngine::runStepClock (int available, const EngineControls&) noexcept
{
    return available;
}

void SynthEngine::applyRhythm (int, const EngineControls&) noexcept
{
    rhythmGain = 1.0f;
}

} // namespace tavrel
