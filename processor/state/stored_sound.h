#pragma once

// A sound record as the plug-in state stores it: an element ("Sound" in the sound lists,
// "MorphB" for the morph target) with the position as FEN, the name, the instrument, the
// label, the ply and the nine key values as text with four decimals. The sound's hash is
// not stored: it is derived again when the sound is played.

#include "processor/position_sound/sound_record.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// The value with exactly four decimals, its magnitude rounded half away from zero, and
// "-" in front when it is negative and does not round to zero.
juce::String withFourDecimals (float value);

// The record as an element named `tag`.
juce::XmlElement writeSound (const SoundRecord& record, const char* tag);

// Fills `out` from such an element: false, with nothing read, when its "fen" is no
// position. A missing text reads empty and a missing ply 0; of "params" the first nine
// values are read, and a key value that is missing or not finite keeps what `out` holds.
// Values are not yet held to the parameters' ranges: that is the caller's.
bool readSound (const juce::XmlElement& element, SoundRecord& out);

} // namespace tavrel
