#include "processor/user_files/favourites.h"
#include "platform/checked_file_writer.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

namespace
{
    // Far more than the lines of every preset a user could keep.
    constexpr juce::int64 largestFavouritesBytes = 1 << 20;

    bool isReadable (const juce::File& file)
    {
        return file.getSize() <= largestFavouritesBytes;
    }
}

juce::StringArray readFavouriteKeys()
{
    // A file edited by hand may end its lines with LF, CR LF or CR.
    juce::StringArray lines;
    if (const auto file = getFavouritesFile(); isReadable (file))
        lines.addLines (file.loadFileAsString());
    return lines;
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
    return readFavouriteKeys().contains (favouriteKey (preset));
}

juce::Result toggleFavourite (const juce::File& preset)
{
    if (! isReadable (getFavouritesFile()))
        return juce::Result::fail ("favourites.txt is too large to be a favourites file");

    auto lines = readFavouriteKeys();
    lines.removeEmptyStrings (true);   // a line of blanks names no preset

    const auto key = favouriteKey (preset);
    if (lines.contains (key))
        lines.removeString (key);
    else
        lines.add (key);

    return writeTextFileChecked (getFavouritesFile(), lines.joinIntoString ("\n"));
}

} // namespace tavrel
