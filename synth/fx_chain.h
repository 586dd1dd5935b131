#pragma once

// The master effect chain over the mixed voices and move sounds. Its stages are not
// built yet: the chain passes the block through untouched.

#include "sound/patch_edits.h"

#include <algorithm>
#include <array>

namespace tavrel
{

// What the chain renders one block with, built from the live patch and the controls.
struct FxParams
{
};

inline FxParams makeFxParams (const SynthPatch&, const EngineControls&) noexcept
{
    return {};
}

class FxChain
{
public:
    static constexpr int numStages = 9;

    std::array<float, numStages> stagePeak {};   // the largest sample after each stage since the last read

    // Sizes the work buffers for blocks of up to maxBlock samples (at least 2048).
    void prepare (double, int maxBlock) { workLength = std::max (maxBlock, 2048); }

    void reset() noexcept {}

    // The longest run `process` takes at once.
    int maxChunk() const noexcept { return workLength; }

    // Processes both channels in place.
    void process (float*, float*, int, const FxParams&) noexcept {}

private:
    int workLength = 2048;
};

} // namespace tavrel
