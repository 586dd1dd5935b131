#pragma once

// One preset file as the preset browser lists it, the tags it is filtered by, and the
// filter itself. Reading an entry goes through the processor's preset reader, which
// refuses files larger than a preset can be and parses only the root element's
// attributes: a crafted file changes nothing but its own row.

#include "processor/user_files/preset_text.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

struct PresetEntry
{
    juce::File file;
    juce::String name;       // the file name; for a factory preset the part after " - "
    juce::String badgeTag;   // the first of `tags` that is a family word, or empty
    juce::StringArray tags;  // in file order
    bool isFactory = false;
    bool isFavourite = false;
};

// "Lead" ... "Bass" (the eight family words, indices 0..7), then "Hard", "Smooth",
// "Bright", "Dark", "Wide", "Rhythmic", "Mono".
const juce::StringArray& getPresetTagList();
inline constexpr int presetFamilyTagCount = 8;

// The tags of a preset's contents: its "tags" attribute split at commas (pieces kept as
// written, blank ones dropped); an older preset without any takes its instrument's family
// word and "Smooth" or "Hard" from its "category" and "vibe".
juce::StringArray presetTagsOf (const PresetContents&);

// The entry of a preset file; `favouriteKeys` are the lines of the favourites file. A
// file that is no preset (or too large to be one) is listed with its name and no tags.
PresetEntry readPresetEntry (const juce::File& file, const juce::StringArray& favouriteKeys);

// Which entries the browser shows: the source tab (0 all, 1 the user's, 2 factory,
// 3 favourites), the tag chips switched on and the search text.
struct PresetFilter
{
    int source = 0;
    juce::StringArray selectedTags;
    juce::String search;
};

bool passesFilter (const PresetEntry&, const PresetFilter&);

} // namespace tavrel
