#pragma once

// Puts parameters back to their defaults as an edit a host can record: each one in a
// whole change gesture of its own, so automation and undo in the host see a clean step.

#include <juce_audio_processors/juce_audio_processors.h>

#include <span>

namespace tavrel
{

void resetToDefault (juce::RangedAudioParameter&);

// The parameters named by `ids`, in their order; an id the tree does not know is skipped.
void resetToDefaults (juce::AudioProcessorValueTreeState&, std::span<const char* const> ids);

} // namespace tavrel
