#include "processor/user_files/favourites.h"
#include "processor/user_files/checked_file_writer.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

namespace
{
    // A file edited by hand may end its lines with LF, CR LF or CR.
    juce::StringArray readFavouriteLines()
    {
        juce::StringArray lines;
        lines.addLines (getFavouritesFile().loadFileAsString());
        return lines;
    }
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
    return readFavouriteLines().contains (favouriteKey (preset));
}

juce::Result toggleFavourite (const juce::File& preset)
{
    auto lines = readFavouriteLines();
    lines.removeEmptyStrings (false);   // a line of blanks is an entry, however odd

    const auto key = favouriteKey (preset);
    if (lines.contains (key))
        lines.removeString (key);
    else
        lines.add (key);

    return writeTextFileChecked (getFavouritesFile(), lines.joinIntoString ("\n"));
}

} // namespace tavrel
