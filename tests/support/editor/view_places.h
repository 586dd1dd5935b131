#pragma once

// Where the window's two views put their children, and the areas they paint themselves,
// in each view's own coordinates at scale 1 (the window scales the whole view). This is
// the one copy of those rectangles: the window's tests check it at scale 1, the tests of
// the layout at other scales check properties instead, and tests that need a painted
// area (a player strip, a card, the compact view's sound name) take it from here.

#include "editor/board/eval_bar.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace tavrel::test
{

struct Place
{
    const char* id;
    juce::Rectangle<int> bounds;
};

// The bounds a table gives the child with this ID; empty when it has none.
inline juce::Rectangle<int> placeOf (const std::vector<Place>& places, const char* id)
{
    for (const auto& place : places)
        if (juce::String (place.id) == id)
            return place.bounds;
    return {};
}

// The full view's children, the Play page's with its sound panels shown.
inline const std::vector<Place>& fullViewPlaces()
{
    static const std::vector<Place> places {
        { "pageStrip", { 432, 16, 388, 34 } }, { "undo", { 826, 18, 30, 30 } }, { "redo", { 858, 18, 30, 30 } },
        { "soundList", { 890, 18, 30, 30 } }, { "soundsPanel", { 0, 0, 1320, 990 } }, { "presetBrowser", { 0, 0, 1320, 990 } },
        { "paintLayer", { 0, 0, 1320, 990 } }, { "onlinePanel", { 0, 0, 1320, 990 } }, { "previousPreset", { 924, 18, 28, 30 } },
        { "presetButton", { 956, 18, 176, 30 } }, { "nextPreset", { 1136, 18, 28, 30 } }, { "favourite", { 1170, 18, 30, 30 } },
        { "save", { 1206, 18, 54, 30 } }, { "mainMenu", { 1266, 18, 34, 30 } }, { "opponentCard", { 20, 72, 376, 176 } },
        { "strengthPiece", { 246, 74, 148, 128 } }, { "strengthSlider", { 30, 208, 262, 28 } },
        { "playAsCard", { 20, 256, 376, 68 } }, { "playAsSwitch", { 36, 284, 344, 30 } },
        { "influenceCard", { 20, 332, 376, 232 } }, { "influenceRow0", { 36, 360, 344, 30 } },
        { "influenceRow5", { 36, 525, 344, 30 } }, { "newGame", { 20, 572, 150, 40 } }, { "playOnline", { 178, 572, 106, 40 } },
        { "takeBack", { 292, 572, 104, 40 } }, { "hint", { 20, 620, 88, 40 } }, { "flip", { 116, 620, 88, 40 } },
        { "clock", { 212, 620, 88, 40 } }, { "exportChip", { 308, 620, 88, 40 } }, { "boardCard", { 408, 72, 568, 588 } },
        { "board", { 452, 113, 500, 500 } }, { "evalBar", EvalBar::boundsAround ({ 432, 113, 14, 500 }) },
        { "patchCard", { 988, 72, 312, 248 } },
        { "abStrip", { 1124, 80, 64, 24 } }, { "lock", { 1196, 80, 58, 24 } }, { "secondFavourite", { 1262, 79, 26, 26 } },
        { "patchView", { 1004, 108, 280, 42 } }, { "instrumentBar", { 1000, 154, 288, 156 } },
        { "patchArtCard", { 988, 328, 312, 158 } }, { "patchArt", { 1000, 352, 288, 126 } },
        { "scaleLockCard", { 988, 494, 312, 96 } }, { "keyPicker", { 1004, 526, 160, 30 } }, { "snap", { 1172, 528, 112, 26 } },
        { "keyBox", { 1004, 562, 80, 22 } }, { "scaleBox", { 1090, 562, 194, 22 } }, { "variationCard", { 988, 598, 312, 62 } },
        { "previousVariation", { 1096, 616, 26, 28 } }, { "nextVariation", { 1166, 616, 26, 28 } },
        { "reroll", { 1200, 614, 88, 32 } }, { "soundTabs", { 20, 668, 700, 30 } }, { "synthPanel", { 20, 704, 1280, 176 } },
        { "fxRack", { 20, 704, 1280, 176 } }, { "modPanel", { 20, 704, 1280, 176 } }, { "macroPanel", { 20, 704, 1280, 176 } },
        { "melodyPanel", { 20, 704, 1280, 176 } }, { "editPage", { 20, 72, 1280, 808 } },
        { "sequencePage", { 20, 72, 1280, 808 } }, { "randomPage", { 20, 72, 1280, 808 } },
        { "settingsPage", { 20, 72, 1280, 808 } }, { "panelsToggle", { 1268, 668, 32, 30 } },
        { "pitchWheel", { 20, 892, 26, 82 } }, { "modWheel", { 52, 892, 26, 82 } }, { "keyboard", { 88, 892, 1084, 82 } },
        { "tailOff", { 1184, 900, 44, 44 } }, { "scaleLock", { 1238, 900, 52, 52 } },
    };
    return places;
}

// The full view's keyboard row on the Play page with the sound panels hidden: risen to
// the panels' place.
inline const std::vector<Place>& fullViewRisenKeyboardRow()
{
    static const std::vector<Place> places {
        { "pitchWheel", { 20, 704, 26, 82 } }, { "modWheel", { 52, 704, 26, 82 } }, { "keyboard", { 88, 704, 1084, 82 } },
        { "tailOff", { 1184, 712, 44, 44 } },  { "scaleLock", { 1238, 712, 52, 52 } },
    };
    return places;
}

// The compact view's children.
inline const std::vector<Place>& compactViewPlaces()
{
    static const std::vector<Place> places {
        { "theme", { 410, 10, 32, 30 } },          { "playOnline", { 282, 10, 120, 30 } },
        { "previousPreset", { 452, 10, 28, 30 } }, { "presetButton", { 484, 10, 336, 30 } },
        { "nextPreset", { 824, 10, 28, 30 } },     { "fullView", { 860, 10, 110, 30 } },
        { "evalBar", EvalBar::boundsAround ({ 34, 87, 12, 366 }) }, { "board", { 52, 87, 366, 366 } },
        { "strengthPiece", { 458, 52, 64, 66 } },  { "strengthSlider", { 640, 70, 190, 30 } },
        { "playAsSwitch", { 838, 70, 124, 30 } },  { "instrumentBar", { 452, 126, 518, 102 } },
        { "scaleLock", { 772, 231, 194, 24 } },    { "newGame", { 452, 264, 167, 36 } },
        { "takeBack", { 627, 264, 167, 36 } },     { "hint", { 802, 264, 167, 36 } },
        { "flip", { 452, 306, 167, 36 } },         { "lock", { 627, 306, 167, 36 } },
        { "reroll", { 802, 306, 167, 36 } },       { "soundTabs", { 464, 362, 150, 22 } },
        { "playMode", { 720, 362, 238, 22 } },     { "tone", { 464, 390, 123, 64 } },
        { "drive", { 587, 390, 123, 64 } },        { "space", { 710, 390, 123, 64 } },
        { "morph", { 833, 390, 123, 64 } },        { "evolve", { 600, 456, 358, 28 } },
        { "melodyPanel", { 464, 390, 494, 98 } },  { "keyboard", { 10, 498, 960, 82 } },
        { "onlinePanel", { 0, 0, 980, 588 } },     { "presetBrowser", { 0, 0, 980, 588 } },
    };
    return places;
}

// The compact view's cards, painted under its children: behind the board, the strength
// card and the sound/melody card.
inline const std::array<juce::Rectangle<int>, 3> compactViewCards { { { 10, 50, 432, 440 }, { 452, 50, 518, 70 }, { 452, 356, 518, 134 } } };

// The player strips above and below the board, as each view paints them.
struct StripAreas
{
    juce::Rectangle<int> top, bottom;
};
inline const StripAreas fullViewStrips { { 420, 76, 544, 34 }, { 420, 616, 544, 34 } };
inline const StripAreas compactViewStrips { { 18, 54, 416, 30 }, { 18, 456, 416, 30 } };

// The box of the compact view's sound name.
inline const juce::Rectangle<int> compactSoundNameBox { 456, 232, 310, 26 };

} // namespace tavrel::test
