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

// Every line of favourites.txt, read once for a whole list. A file that is there but
// cannot be read (a folder in its place, not readable, larger than the instrument ever
// writes one, no UTF-8 text) reads as no favourites, and `read` says why.
struct FavouriteKeys
{
    juce::StringArray keys;
    juce::Result read = juce::Result::ok();
};
FavouriteKeys readFavouriteKeys();

bool isFavourite (const juce::File& preset);

// Adds the preset when it is not marked, else removes every line that marks it, drops
// empty lines and lines of blanks and rewrites the file. A failed write leaves the file as
// it was; a file that could not be read is not written at all, so that none of the
// favourites it holds is lost. A failure says why, in words for the user.
juce::Result toggleFavourite (const juce::File& preset);

} // namespace tavrel
