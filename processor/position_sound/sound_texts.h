#pragma once

// What the views show of a derived sound besides its numbers: a generated name, five
// short description texts and four single-cycle waveform previews. Pure functions of
// the sound's hash, patch and design.

#include "sound/synth_patch.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tavrel
{

// Two words from the sound's hash: an adjective and a chess term.
juce::String makeSoundName (std::uint64_t soundHash);

struct SoundTexts
{
    juce::String oscText;        // oscillator A, or the engine's main voice
    juce::String layerText;      // oscillator B, the second operator or string
    juce::String fxText;         // articulation, character and effects, joined by "  /  "
    juce::String categoryText;   // the instrument's name
    juce::String rhythmText;     // rhythm mode and rate, or "Off"
};

// The texts of a patch built from `design`.
SoundTexts describeSound (const SynthPatch& patch, const SoundDesign& design);

// 256 points each: oscillator A pure (from 0), A board-shaped (256), B pure (512),
// B board-shaped (768); then the patch's boardMixA (1024) and boardMixB (1025).
using WavePreview = std::array<float, 1026>;

void drawWavePreview (const SynthPatch& patch, const SoundDesign& design, WavePreview& out) noexcept;

} // namespace tavrel
