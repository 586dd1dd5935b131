/*
 * Keeps a fixed table of colour records and one shared state: the current index, a copy of that
 * record's most used colours, a version count and the listeners. The index, the copy and the
 * version change in applyTheme alone, which also saves the theme's name and then tells the
 * listeners. loadSavedTheme turns the saved text into an index and takes the same path, so a
 * restored theme and a chosen one have the same effects. The getters read the shared state without
 * a lock, which holds only while all callers stay on one thread.
 */
#include "editor/theme/colour_themes.h"

#include "platform/checked_file_writer.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrel
{

namespace
{
    // The colours in the order of the record's members, as 0xAARRGGBB.
    ThemeRecord makeTheme (const char* name, const std::array<std::uint32_t, 21>& argb, bool flatBoard)
    {
        // A list with fewer than 21 values would still compile, its tail filled with zeros, which
        // are fully transparent colours. A new colour therefore needs a value in every row as well
        // as an index below.
        const auto c = [&argb] (size_t i) { return juce::Colour (argb[i]); };
        // The record is filled by position, so this order must follow the members of ThemeRecord:
        // c (9) becomes lightSquare and c (10) darkSquare. Swapped members of the same type would
        // compile unnoticed.
        return { name, c (0), c (1), c (2), c (3), c (4), c (5), c (6), c (7), c (8), c (9), c (10),
                 c (11), c (12), c (13), c (14), c (15), c (16), c (17), c (18), c (19), c (20), flatBoard };
    }

    // The table is built on the first call, so it is ready even for the initialiser of
    // CurrentTheme. A row's position is its theme index: "Tournament" is row 1, which
    // defaultThemeIndex names, so moving rows can change the default. Saved files hold names, so
    // they survive a new order but not a renamed theme.
    const std::array<ThemeRecord, themeCount>& themeTable()
    {
        // Each theme: the backgrounds, the cards, text, the four accents and the squares;
        // then the white and black pieces' light, shade and ink, and the keys.
        static const std::array<ThemeRecord, themeCount> table {
            makeTheme ("Tavrel Night", { 0xFF141029, 0xFF09080F, 0xFF1B1733, 0xFF131027, 0xFFF6EAF4, 0xFFFF4FA3, 0xFF8B5CF6, 0xFF5D7BFF, 0xFFB9A6FF, 0xFF433A6E, 0xFF171329,
                       0xFFFFF6FC, 0xFFE6D3F1, 0xFF1B1530, 0xFF2C2550, 0xFF0E0C1D, 0xFFB9A6FF, 0xFFECE6F6, 0xFFD2C8E6, 0xFF2A2448, 0xFF15122A }, false),
            makeTheme ("Tournament", { 0xFF312E2B, 0xFF262421, 0xFF3C3936, 0xFF2C2A27, 0xFFF3F3F0, 0xFF81B64C, 0xFF5A8F37, 0xFFC9D85A, 0xFFC4D4B0, 0xFFEBECD0, 0xFF779556,
                       0xFFFBFBFB, 0xFFE2E2E2, 0xFF4B4847, 0xFF5C5955, 0xFF2F2C29, 0xFF1E1C1A, 0xFFF0F0EA, 0xFFD8D8D0, 0xFF3C3936, 0xFF262421 }, true),
            makeTheme ("Walnut", { 0xFF1E1C19, 0xFF121110, 0xFF292724, 0xFF1F1D1B, 0xFFE6E2DC, 0xFF3692E7, 0xFF2A6CB0, 0xFF629924, 0xFFA9C4DC, 0xFFF0D9B5, 0xFFB58863,
                       0xFFFFFFFF, 0xFFECECEC, 0xFF111111, 0xFF3A3A3A, 0xFF111111, 0xFFEEEEEE, 0xFFF3EDE4, 0xFFD9CFC0, 0xFF2B2926, 0xFF191816 }, true),
            makeTheme ("Vaporwave", { 0xFF1A0B2E, 0xFF0B0518, 0xFF241240, 0xFF160A2A, 0xFFFDF0FF, 0xFFFF4FB8, 0xFF8A4DFF, 0xFF00B8E6, 0xFFD7A6FF, 0xFF40306E, 0xFF180F33,
                       0xFFFFF2FD, 0xFFE8D9FF, 0xFF1D1036, 0xFF2E1D57, 0xFF0F0822, 0xFF8BE9FF, 0xFFEEE4FB, 0xFFD8C8F2, 0xFF2C1C4F, 0xFF160D2C }, false),
            makeTheme ("Midnight Ice", { 0xFF0D1A2E, 0xFF050A14, 0xFF13233E, 0xFF0B1628, 0xFFEAF6FF, 0xFF3FA9E0, 0xFF2A5BB8, 0xFF7FDBFF, 0xFFA6CFE8, 0xFF2C4B70, 0xFF10203A,
                       0xFFF4FBFF, 0xFFD6E8F5, 0xFF0E1A2C, 0xFF1E3352, 0xFF0A1424, 0xFF9FD6FF, 0xFFE8F2FA, 0xFFCBDCEA, 0xFF1C2F4C, 0xFF0D1828 }, false),
            makeTheme ("Blood Moon", { 0xFF1C0708, 0xFF0A0303, 0xFF26090C, 0xFF170507, 0xFFFBECEC, 0xFFE0213A, 0xFF8A0E1E, 0xFFFF5A3D, 0xFFE8A3A3, 0xFF5A1C22, 0xFF21080B,
                       0xFFFFF3F1, 0xFFECD6D3, 0xFF2A0A0D, 0xFF3A1014, 0xFF120405, 0xFFFF8A8A, 0xFFF4E6E4, 0xFFDCCBC9, 0xFF3A1216, 0xFF1C0709 }, false),
            makeTheme ("Gold Rush", { 0xFF17130B, 0xFF0A0805, 0xFF211B10, 0xFF16120B, 0xFFFFF6E0, 0xFFD99A1E, 0xFF9A6A12, 0xFFF2D27A, 0xFFE8D29A, 0xFF5C4A22, 0xFF221B0D,
                       0xFFFFFBF0, 0xFFF0E2C0, 0xFF2A210F, 0xFF3A2F17, 0xFF15110A, 0xFFECCB6C, 0xFFF6EEDC, 0xFFE0D3B6, 0xFF342A17, 0xFF1A150B }, false),
            makeTheme ("Toxic", { 0xFF0B160C, 0xFF050A06, 0xFF112313, 0xFF0A170C, 0xFFEAFFEA, 0xFF59C91E, 0xFF1F8F4A, 0xFF00C2A8, 0xFFA8E6A0, 0xFF2D5A2C, 0xFF0F2411,
                       0xFFF3FFF2, 0xFFD8F0D4, 0xFF0F2411, 0xFF1D3D20, 0xFF081409, 0xFFA6FF6B, 0xFFEAF6E8, 0xFFCFE3CB, 0xFF1B361E, 0xFF0C1A0E }, false),
            makeTheme ("Sunset", { 0xFF200D1B, 0xFF0E050C, 0xFF2B1223, 0xFF1B0A16, 0xFFFFF0EA, 0xFFFF6A3D, 0xFFD93A7A, 0xFF7B4DFF, 0xFFFFB8A0, 0xFF5E2A40, 0xFF241018,
                       0xFFFFF6F0, 0xFFF2DCD6, 0xFF2C0F20, 0xFF3D1630, 0xFF150710, 0xFFFFA98A, 0xFFF8EBE6, 0xFFE6D1CB, 0xFF3B1730, 0xFF1D0B17 }, false),
            makeTheme ("Mono", { 0xFF161616, 0xFF090909, 0xFF1F1F1F, 0xFF141414, 0xFFF2F2F2, 0xFF8A8A8A, 0xFF595959, 0xFFB5B5B5, 0xFFC4C4C4, 0xFF4A4A4A, 0xFF1C1C1C,
                       0xFFFAFAFA, 0xFFDEDEDE, 0xFF1A1A1A, 0xFF3A3A3A, 0xFF111111, 0xFFBDBDBD, 0xFFF0F0F0, 0xFFD6D6D6, 0xFF2E2E2E, 0xFF171717 }, false),
        };
        return table;
    }

    UiColours coloursOf (const ThemeRecord& theme)
    {
        // Filled by position too, in the order of UiColours, which leaves out the card, piece and
        // key colours.
        return { theme.backgroundTop, theme.backgroundBottom, theme.text, theme.accent, theme.accent2,
                 theme.accent3, theme.accentSoft, theme.lightSquare, theme.darkSquare };
    }

    struct CurrentTheme
    {
        int index = 0;
        int version = 0;
        // Row 0 matches the initial index, so both agree before the first applyTheme.
        UiColours colours = coloursOf (themeTable()[0]);
        juce::ListenerList<ThemeListener> listeners;
    };

    CurrentTheme& current()
    {
        // Building the state builds the table first, so the table is also destroyed after it.
        static CurrentTheme state;
        return state;
    }
}

const UiColours& uiColours() noexcept
{
    // A caller that keeps this reference sees the next theme's colours after applyTheme, while a
    // copy keeps the old ones.
    return current().colours;
}

juce::Result applyTheme (int index)
{
    auto& state = current();
    // An index of 12 becomes 9 and -3 becomes 0, which lets getCurrentTheme use the stored index
    // unchecked.
    state.index = std::clamp (index, 0, themeCount - 1);
    // Must follow the new index, since getCurrentTheme reads it from the same state.
    state.colours = coloursOf (getCurrentTheme());
    ++state.version;
    const auto written = writeTextFileChecked (themeFile(), getCurrentTheme().name);
    // Called last, so a listener already finds the new index, colours and version. A failed write
    // does not stop the call, as its result is only held for the return.
    state.listeners.call ([] (ThemeListener& listener) { listener.themeApplied(); });
    return written;
}

void addThemeListener (ThemeListener* listener)
{
    // The list keeps the bare pointer, so a listener must be removed before it is destroyed.
    // Adding the same one twice has no further effect.
    current().listeners.add (listener);
}

void removeThemeListener (ThemeListener* listener)
{
    current().listeners.remove (listener);
}

int getCurrentThemeIndex() noexcept
{
    return current().index;
}

const ThemeRecord& getCurrentTheme() noexcept
{
    return themeTable()[(size_t) current().index];
}

const ThemeRecord& getTheme (int index) noexcept
{
    return themeTable()[(size_t) std::clamp (index, 0, themeCount - 1)];
}

int themeVersion() noexcept
{
    return current().version;
}

juce::File themeFile()
{
    return tavrelUserFolder().getChildFile ("theme.txt");
}

int themeIndexFromText (const juce::String& fileText)
{
    // Trimming lets a name followed by a line break match: "Walnut" with a newline gives 2, while
    // "walnut" differs in case and gives the default, 1.
    const auto name = fileText.trim();
    for (int i = 0; i < themeCount; ++i)
        if (name == themeTable()[(size_t) i].name)
            return i;
    return defaultThemeIndex;
}

void loadSavedTheme()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the theme is applied, so a listener that calls back into this function returns at
    // once.
    loaded = true;
    // Applying also writes the file, so a text that named no theme is replaced by the default
    // theme's name.
    applyTheme (themeIndexFromText (themeFile().loadFileAsString()));
}

} // namespace tavrel
