#include "processor/user_files/favourites.h"
#include "platform/checked_file_reader.h"
#include "platform/checked_file_writer.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

namespace
{
    // Far more than the lines of every preset a user could keep.
    constexpr juce::int64 largestFavouritesBytes = 1 << 20;
}

FavouriteKeys readFavouriteKeys()
{
    const auto file = readTextFileChecked (getFavouritesFile(), largestFavouritesBytes);
    FavouriteKeys favourites;
    favourites.read = file.result;
    // A file edited by hand may end its lines with LF, CR LF or CR.
    favourites.keys.addLines (file.text);
    return favourites;
}

juce::File getFavouritesFile()
{
    return getPresetsFolder().getChildFile ("favourites.txt");
}

juce::String favouriteKey (const juce::File& preset)
{
    // Backslashes on every system, so a favourites file moves between computers.
    return preset.getRelativePathFrom (getPresetsFolder()).replaceCharacter ('/', '\\');
}

bool isFavourite (const juce::File& preset)
{
    return readFavouriteKeys().keys.contains (favouriteKey (preset));
}

juce::Result toggleFavourite (const juce::File& preset)
{
    auto favourites = readFavouriteKeys();
    if (favourites.read.failed())
        return juce::Result::fail (favourites.read.getErrorMessage() + ", so no star was changed");

    auto& lines = favourites.keys;
    lines.removeEmptyStrings (true);   // a line of blanks names no preset

    const auto key = favouriteKey (preset);
    if (lines.contains (key))
        lines.removeString (key);
    else
        lines.add (key);

    return writeTextFileChecked (getFavouritesFile(), lines.joinIntoString ("\n"));
}

} // namespace tavrel
