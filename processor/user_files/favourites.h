#pragma once

// The preset files the user marked as favourites: one line per preset in favourites.txt
// in the Presets folder, each the preset's path relative to that folder with backslashes
// as separators, lines ended by CR LF except the last.

#include <juce_core/juce_core.h>

namespace tavrel
{

// favourites.txt in the Presets folder; it need not exist.
juce::File getFavouritesFile();

// The preset's entry: "My Bass.tavrelpreset" or "Factory\\Air Pad - Neon Majority.tavrelpreset".
juce::String favouriteKey (const juce::File& preset);

// Every line of favourites.txt, read once for a whole list. A file larger than the
// instrument ever writes one reads as no favourites.
juce::StringArray readFavouriteKeys();

bool isFavourite (const juce::File& preset);

// Adds the preset when it is not marked, else removes every line that marks it, drops
// empty lines and lines of blanks and rewrites the file; a failed write leaves the file as it was, and so
// does a file too large to be read.
juce::Result toggleFavourite (const juce::File& preset);

} // namespace tavrel
