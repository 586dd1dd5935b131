/*
 * Turns preset files into browser rows and decides which rows are shown. readPresetEntry() parses
 * a file, derives its tags with presetTagsOf() and picks its badge from those tags. passesFilter()
 * then works on the finished entry alone and reads no file, so an entry shows a changed file only
 * after it is built again. The order of the tag list matters: badgeOf() takes the first
 * presetFamilyTagCount words as the family words.
 */
#include "editor/overlays/preset_entry.h"

#include "processor/user_files/favourites.h"
#include "processor/user_files/preset_files.h"
#include "sound/archetypes.h"

#include <algorithm>
#include <string_view>

namespace tavrel
{

namespace
{
    // The position found in PresetParameterIds is used as the index into contents.values, so both
    // must keep the same order. Comparing through string_view compares the text, not the pointers.
    // An unknown id gives nullopt.
    std::optional<float> presetValue (const PresetContents& contents, std::string_view id)
    {
        const auto found = std::find_if (PresetParameterIds.begin(), PresetParameterIds.end(),
                                         [id] (const char* each) { return id == each; });
        return found == PresetParameterIds.end() ? std::nullopt
                                                 : contents.values[(size_t) (found - PresetParameterIds.begin())];
    }

    int wholeValue (const PresetContents& contents, std::string_view id)
    {
        const auto value = presetValue (contents, id).value_or (0.0f);
        // The range is tested before the cast because converting a float that does not fit an int
        // is undefined. NaN fails the test too and becomes 0, as a missing value does.
        return std::abs (value) < 1.0e6f ? (int) value : 0;
    }

    juce::String badgeOf (const juce::StringArray& tags)
    {
        const auto& list = getPresetTagList();
        // The order of the preset's own tags decides, not that of the list: "Dark, Pad, Lead"
        // gives "Pad", since "Dark" has index 11 and is no family word.
        for (const auto& tag : tags)
            if (const int index = list.indexOf (tag); index >= 0 && index < presetFamilyTagCount)
                return tag;
        return {};
    }
}

const juce::StringArray& getPresetTagList()
{
    static const juce::StringArray tags { "Lead", "Bell", "Pluck", "Keys", "Pad", "Orch", "Vocal", "Bass",
                                          "Hard", "Smooth", "Bright", "Dark", "Wide", "Rhythmic", "Mono" };
    return tags;
}

juce::StringArray presetTagsOf (const PresetContents& contents)
{
    juce::StringArray tags;
    tags.addTokens (contents.tags, ",", {});
    tags.removeEmptyStrings (true);
    if (! tags.isEmpty())
        return tags;

    // Category 0 names no instrument, so it adds no family word; category 1 is archetype 0.
    if (const int category = wholeValue (contents, ParamIds::category); category >= 1 && category <= numArchetypes)
        tags.add (archetypeFamilyName (category - 1));
    tags.add (wholeValue (contents, ParamIds::vibe) == 2 ? "Smooth" : "Hard");
    return tags;
}

PresetEntry readPresetEntry (const juce::File& file, const juce::StringArray& favouriteKeys)
{
    PresetEntry entry;
    entry.file = file;
    entry.isFactory = file.getParentDirectory().getFileName() == "Factory";
    entry.isFavourite = favouriteKeys.contains (favouriteKey (file));
    entry.name = presetNameOf (file);

    // A failed read is no error here: the tags stay empty, and with them the badge.
    if (PresetContents contents; readPresetFile (file, contents).wasOk())
        entry.tags = presetTagsOf (contents);
    entry.badgeTag = badgeOf (entry.tags);

    if (entry.isFactory)
    {
        // The cut is at the first separator, so "Bell - Glass - Soft" becomes "Glass - Soft".
        const int dash = entry.name.indexOf (" - ");
        entry.name = dash < 0 ? juce::String() : entry.name.substring (dash + 3);
    }
    return entry;
}

bool passesFilter (const PresetEntry& entry, const PresetFilter& filter)
{
    const bool inSource = filter.source == 1 ? ! entry.isFactory
                        : filter.source == 2 ? entry.isFactory
                        : filter.source == 3 ? entry.isFavourite
                                             : true;
    if (! inSource)
        return false;

    for (const auto& tag : filter.selectedTags)
        if (! entry.tags.contains (tag))
            return false;

    // Both sides are lowered, so case does not matter. Each search word may match anywhere and in
    // any order: "pad nig" finds "Night" tagged "Pad". A blank search leaves no words, and all_of
    // over nothing is true.
    const auto haystack = (entry.name + " " + entry.badgeTag + " " + entry.tags.joinIntoString (" ")).toLowerCase();
    juce::StringArray words;
    words.addTokens (filter.search.toLowerCase(), " ", {});
    words.removeEmptyStrings (true);
    return std::all_of (words.begin(), words.end(), [&haystack] (const juce::String& word) { return haystack.contains (word); });
}

} // namespace tavrel
