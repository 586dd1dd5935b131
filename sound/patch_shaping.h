#pragma once

// The steps of buildPatch after the genes have placed every setting: the two character
// modifiers, an evolving sound's articulation and modulation, the instrument guards and
// the family shaping. Each draws what it needs from the sound hash through splitmix64.

#include "sound/synth_patch.h"

#include <cstdint>

namespace tavrel
{

// Draws `characterA` and a different `characterB` and applies both.
void applyCharacter (SynthPatch&, std::uint64_t hash) noexcept;

// Envelope articulation (or, for a string, its decay, pick position and damping), extra
// modulation, automatic LFO and wave mix; `evolve` is 1 or 2.
void applyEvolve (SynthPatch&, std::uint64_t hash, int evolve) noexcept;

// Limits that keep each instrument playable whatever the genes and draws did.
void applyInstrumentGuards (SynthPatch&) noexcept;

// The family's filter, stereo image, LFO, envelope and level.
void applyFamilyShaping (SynthPatch&, std::uint64_t hash) noexcept;

} // namespace tavrel
