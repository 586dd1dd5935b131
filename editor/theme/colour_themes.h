#pragma once

// The ten colour themes and the one current theme that every window of the process
// paints with. Painting code reads the colours at paint time, so a theme change shows on
// the next repaint; views that cache drawings compare `themeVersion()` with the version
// they drew with. The choice is kept in "theme.txt" in the user's Tavrel folder and read
// back once per process, when the first editor opens. Message thread only.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

// One built-in theme: its name (also the text the theme file stores) and its colours.
struct ThemeRecord
{
    const char* name;
    juce::Colour backgroundTop;      // window background gradient, top; the logo's knock-out stroke
    juce::Colour backgroundBottom;   // window background gradient, bottom; board surround; keyboard background
    juce::Colour cardTop;            // cards, menus, tooltips and dialogs: gradient top
    juce::Colour cardBottom;         //   and bottom
    juce::Colour text;               // text and glyphs
    juce::Colour accent;             // selection, active controls, value arcs
    juce::Colour accent2;            // the other end of accent gradients; glows
    juce::Colour accent3;            // a third hue for drawings of many colours
    juce::Colour accentSoft;         // muted labels, headers, chevrons
    juce::Colour lightSquare;
    juce::Colour darkSquare;         // also the board surround of flat boards
    juce::Colour whitePieceLight, whitePieceShade, whitePieceInk;
    juce::Colour blackPieceLight, blackPieceShade, blackPieceInk;
    juce::Colour whiteKeyTop, whiteKeyBottom, blackKeyTop, blackKeyBottom;
    bool flatBoard;                  // squares drawn flat, edge to edge
};

inline constexpr int themeCount = 10;
inline constexpr int defaultThemeIndex = 1;

// The nine colours painting code reads most, copied from the current theme. They hold
// the first theme's colours from the start, so nothing paints with unset colours.
struct UiColours
{
    juce::Colour backgroundTop, backgroundBottom, text, accent, accent2, accent3, accentSoft, lightSquare, darkSquare;
};

const UiColours& uiColours() noexcept;

// Makes a theme current (the index held within 0..9), moves `themeVersion` on and writes
// the theme's name to the theme file; the result says why the file could not be written
// (the theme is current all the same). Choosing the current theme again still moves the
// version and rewrites the file.
juce::Result applyTheme (int index);

int getCurrentThemeIndex() noexcept;
const ThemeRecord& getCurrentTheme() noexcept;

// The record of the index held within 0..9.
const ThemeRecord& getTheme (int index) noexcept;
constexpr int getThemeCount() noexcept { return themeCount; }

// Moves on with every applyTheme; 0 before the first.
int themeVersion() noexcept;

// "theme.txt" in the user's Tavrel folder.
juce::File themeFile();

// The theme a theme file's text names: the text trimmed at both ends and compared
// exactly with the names; the default theme when none matches.
int themeIndexFromText (const juce::String& fileText);

// What keeps a theme's colours beyond painting (a look-and-feel's colour settings) hears
// of every applyTheme, and takes the new theme's.
class ThemeListener
{
public:
    virtual ~ThemeListener() = default;
    virtual void themeApplied() = 0;
};

void addThemeListener (ThemeListener*);
void removeThemeListener (ThemeListener*);

// The first editor of the process makes the saved theme current before it builds its
// views; later calls do nothing. Afterwards the file always names a theme.
void loadSavedTheme();

} // namespace tavrel
