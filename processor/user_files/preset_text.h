#pragma once

// The text of a preset file, read and written: the XML element TavrelPreset with the
// position as FEN, the 80 preset parameters in real units, a name and tags. Needs only
// the framework's core, so the reader is fuzzed on its own.

#include "chess/position.h"
#include "processor/parameters/parameter_ids.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace tavrel
{

inline constexpr const char* presetExtension = ".tavrelpreset";

// What a preset file holds, checked: a valid position, and for each of the 80 preset
// parameters either nothing (the attribute is missing, not a number or not finite) or a
// finite value. Values are not yet held to the parameters' ranges: that is the caller's.
struct PresetContents
{
    juce::String name;             // the "name" attribute, or the file name without extension
    bool hasName = false;
    juce::String tags;
    ChessPosition position;
    std::array<std::optional<float>, PresetParameterIds.size()> values;   // in PresetParameterIds order
};

// Why a file is refused, in words for the user.
inline constexpr const char* notAPresetText = "This file is not a Tavrel preset.";
inline constexpr const char* damagedPresetText = "This preset is cut short or damaged.";
inline constexpr const char* badPositionText = "This preset's position is not a legal chess position.";

// The preset in `text`; an error saying why it is not one (not XML, another root, not a
// whole document, no valid position). Only the root element's attributes are read, and
// what is no Unicode is left out of them.
juce::Result parsePresetText (const juce::String& text, const juce::String& fileName, PresetContents& out);

// The text savePresetFile writes: the XML declaration, then TavrelPreset with "name",
// "tags", "fen" and the values in PresetParameterIds order, CR LF line ends.
juce::String makePresetText (const juce::String& name, const juce::String& tags, const ChessPosition& position,
                             const std::array<float, PresetParameterIds.size()>& values);

} // namespace tavrel
