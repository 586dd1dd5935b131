#pragma once

// Positions, designs and field checks shared by the patch tests.

#include "chess/position.h"
#include "sound/patch_edits.h"
#include "sound/sound_design.h"
#include "sound/synth_patch.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace tavrel::test
{

inline constexpr const char* middleGame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8";

// The position after up to `plies` random legal moves from the start.
inline ChessPosition randomPosition (std::mt19937& rng, int plies)
{
    auto position = startPosition();
    for (int ply = 0; ply < plies; ++ply)
    {
        MoveList moves;
        generateLegalMoves (position, moves);
        if (moves.count == 0)
            break;
        position = makeMove (position, moves.moves[(size_t) (rng() % (std::uint32_t) moves.count)]);
    }
    return position;
}

struct DesignSettings
{
    int archetype = -1;
    int seed = 0;
    int evolve = 1;
    float mutation = 0.85f;
};

// Designs live on the heap: one is far too large for a test thread's stack.
inline std::unique_ptr<SoundDesign> designOf (const ChessPosition& position, const DesignSettings& s = {})
{
    auto design = std::make_unique<SoundDesign>();
    buildSoundDesign (position, { .mutation = s.mutation, .archetype = s.archetype, .seed = s.seed, .vibe = 1, .evolve = s.evolve }, *design);
    return design;
}

inline SynthPatch patchOf (const SoundDesign& design, float depth)
{
    SynthPatch patch;
    buildPatch (design, depth, patch);
    return patch;
}

// The fields that are not finite or lie outside their range, by table position; empty
// when every field is playable.
inline std::string faultyFields (const SynthPatch& patch)
{
    std::string faults;
    for (size_t i = 0; i < patchFloatRanges.size(); ++i)
    {
        const auto& range = patchFloatRanges[i];
        const float value = patch.*range.field;
        if (! std::isfinite (value) || value < range.min || value > range.max)
            faults += " float " + std::to_string (i) + " = " + std::to_string (value);
    }
    for (size_t i = 0; i < patchIntRanges.size(); ++i)
    {
        const auto& range = patchIntRanges[i];
        const auto value = patch.*range.field;
        if (value < range.min || value > range.max)
            faults += " int " + std::to_string (i) + " = " + std::to_string (value);
    }
    return faults;
}

inline bool sameContinuousFields (const SynthPatch& a, const SynthPatch& b)
{
    for (int i = 0; i < numContinuousPatchFields; ++i)
    {
        const auto field = patchFloatRanges[(size_t) i].field;
        if (a.*field != b.*field)
            return false;
    }
    return true;
}

inline bool sameDiscreteFields (const SynthPatch& a, const SynthPatch& b)
{
    for (size_t i = numContinuousPatchFields; i < patchFloatRanges.size(); ++i)
        if (a.*patchFloatRanges[i].field != b.*patchFloatRanges[i].field)
            return false;
    for (const auto& range : patchIntRanges)
        if (a.*range.field != b.*range.field)
            return false;
    return a.mono == b.mono && a.rhythmMask == b.rhythmMask;
}

inline bool sameFields (const SynthPatch& a, const SynthPatch& b)
{
    return sameContinuousFields (a, b) && sameDiscreteFields (a, b);
}

} // namespace tavrel::test
