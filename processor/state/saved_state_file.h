#pragma once

// The standalone program's saved states: the whole instrument as a host would keep it
// (getStateInformation's block, unchanged, so that any saved state loads as one), in a
// file of its own. Written through the checked writer: the whole file or nothing, an
// old file of that name kept when the new one cannot be written.

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrel
{

// The extension a saved state is given. Loading takes a file with any name.
inline constexpr const char* savedStateExtension = ".tavrelstate";

// The file with the saved-state extension added when its name has no extension.
juce::File withSavedStateExtension (const juce::File&);

// Writes the processor's state as the whole content of `file`. A failure says why in
// words for the user. Any thread but the audio thread.
juce::Result saveStateToFile (juce::AudioProcessor&, const juce::File& file);

// Gives the processor the whole content of `file` as its state. A file that cannot be
// read fails with the reason in words for the user; one that reads is the processor's to
// take or refuse. Message thread.
juce::Result loadStateFromFile (juce::AudioProcessor&, const juce::File& file);

} // namespace tavrel
