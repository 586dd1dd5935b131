#pragma once

// What a preset is called. A preset goes by its file's name, everywhere: the header, the
// browser, the morph target, the stepping and the hearts. A name the user types becomes
// that file name by one rule, which the save dialog shows before it saves.

#include <juce_core/juce_core.h>

namespace tavrel
{

// The name a preset goes by: its file's name without folder and extension.
juce::String presetNameOf (const juce::File& preset);

// What a typed name becomes as a preset's file name on every system: without the
// characters a file name cannot hold (and a few the framework has always left out),
// control characters turned into blanks, without blanks at its ends and dots at its start (which would hide
// the file), no device name of Windows, cut to fit a file name, and "Untitled" when
// nothing is left. `changes` says why it differs from the typed name, in words for the
// user; it is empty when the name is kept as typed.
struct LegalPresetName
{
    juce::String name;
    juce::StringArray changes;
};
LegalPresetName legalPresetName (const juce::String& typed);

// The file a preset of the typed name is saved as in `folder`: the one already there
// whose name differs from the legal name only in case (where names ignore case it is the
// same file, and so it is everywhere), else the legal name with the preset extension.
juce::File presetFileFor (const juce::File& folder, const juce::String& typed);

// What the save dialog says under the name as it is typed: the name the preset will be
// saved as and why, or nothing when it is saved as typed.
juce::String savedNameNote (const juce::File& folder, const juce::String& typed);

} // namespace tavrel
