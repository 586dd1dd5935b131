#pragma once

// What the parameters say about the sound, read in one go: the user's sound edits and
// the controls a synthesizer renders a block with. Safe on the audio thread: checked
// reads, no allocation.

#include "processor/parameters/parameter_values.h"
#include "sound/phrases.h"
#include "synth/engine_controls.h"

namespace tavrel
{

PatchOverrides readSoundEdits (const ParameterValues&) noexcept;

// The shape of the melody, arpeggio and chord phrases and of the loop.
MelodySettings readMelodySettings (const ParameterValues&) noexcept;

// The controls of a block at `bpm` for the user playing `humanSide` (+1 White, -1 Black);
// the per-block modulations are left at rest for the caller.
EngineControls readEngineControls (const ParameterValues&, double bpm, int humanSide) noexcept;

} // namespace tavrel
