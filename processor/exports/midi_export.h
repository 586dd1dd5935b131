#pragma once

// A phrase as a Standard MIDI File for the host: one track at 960 ticks per quarter
// note, one quarter note per beat of the phrase.

#include "sound/phrases.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tavrel
{

inline constexpr int midiTicksPerQuarter = 960;

// At tick 0 the tempo (microseconds per quarter note, cut to a whole number) and 4/4,
// then every note of the phrase in order on channel 1: note number pitch & 127, velocity
// velocity x 127 rounded and held within 1..127 (0 would read as a note-off).
juce::MidiFile makePhraseMidiFile (const LoopPhrase&, double bpm);

// Writes `midi` as a new format 1 file named `file`, put there once all of it reached the
// disk. A file of that name there by then stays: the new one takes the next free name,
// which `file` then names. A failure names the reason and leaves nothing behind.
juce::Result writeMidiFile (const juce::MidiFile& midi, juce::File& file);

// Whether `file` holds exactly what writeMidiFile writes of `midi`.
bool holdsMidiFile (const juce::File& file, const juce::MidiFile& midi);

} // namespace tavrel
