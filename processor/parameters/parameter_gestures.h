#pragma once

// Sets parameters as edits a host can record, from a menu, a click, a reset or a learned
// controller: each one in a whole change gesture of its own, so automation and undo in
// the host see a clean step.

#include <juce_audio_processors/juce_audio_processors.h>

#include <span>

namespace tavrel
{

// `normalisedValue` (0..1) as one gesture: begin, set, end.
void setAsGesture (juce::RangedAudioParameter&, float normalisedValue);

void resetToDefault (juce::RangedAudioParameter&);

// The parameters named by `ids`, in their order; an id the tree does not know is skipped.
void resetToDefaults (juce::AudioProcessorValueTreeState&, std::span<const char* const> ids);

} // namespace tavrel
