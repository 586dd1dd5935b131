#pragma once

// Where exports go and what their files are called. Every name is made file-safe (the
// characters that file names cannot hold on some system, such as ":" and "/", are
// removed) and numbered "(2)", "(3)", ... before the extension when it is taken.

#include "sound/phrases.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// "Exports" in the instrument's folder of the user's music folder. Not created here.
juce::File exportsFolder();

// A file in `folder` named `name` made file-safe, with `extension` (".wav"), that does
// not exist yet.
juce::File uniqueExportFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

// "Tavrel - " + the opening's name ("Game" when it has none) + " - " + the local date and
// time to the minute.
juce::String gameWavName (const juce::String& openingName, juce::Time when);

// "Tavrel Loop - " + the sound's name + " - " + the tempo to the nearest whole bpm + "bpm".
juce::String loopWavName (const juce::String& soundName, double tempo);

// "Tavrel Capture - " (the notes played) or "Tavrel Loop - " + the sound's name + " - " +
// the phrase's key and scale ("A minor") + " - " + the tempo to the nearest whole bpm + "bpm".
juce::String midiFileName (int source, const juce::String& soundName, const LoopPhrase&, double tempo);

} // namespace tavrel
