#pragma once

// The player strips as the views draw them, and their turn pulse. The outline of the strip
// whose side is to move breathes; each pulse repaints only the band that outline lies in,
// and each paint draws the strips' fills and outlines afresh over their contents, which
// are kept as images at the screen's density while what they show stays the same.
// Against a person both strips are repainted and drawn whole: their clocks count down and
// their chat bubbles fade. Shared by the full and the compact view.

#include "editor/look/frame_image.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace tavrel
{

class TavrelAudioProcessor;

// The band along a strip's edges that holds its outline, a pixel beyond it included.
juce::RectangleList<int> stripOutlineBand (juce::Rectangle<int> strip);

// The strip of the side to move of two around a board (the user's on the side the board
// shows at the bottom); empty when the game is over.
juce::Rectangle<int> stripToMove (juce::Rectangle<int> top, juce::Rectangle<int> bottom, const UiSnapshot&,
                                  bool boardFlipped);

// Whether the strips show a game against a person, just played or going on.
bool stripsShowAPerson (TavrelAudioProcessor&);

// One beat of the pulse: the outline band of the strip to move, or both strips whole in a
// game against a person.
void repaintTurnPulse (juce::Component& view, juce::Rectangle<int> top, juce::Rectangle<int> bottom,
                       TavrelAudioProcessor&, const UiSnapshot&, bool boardFlipped);

// What the strips show, as far as the views know it: the snapshot's version, the
// fingerprint, the board's side and the online countdown.
std::uint64_t stripContentKey (const UiSnapshot&, std::uint64_t fingerprint, bool boardFlipped, int claimSeconds) noexcept;

class PlayerStripLayers
{
public:
    // Draws both strips, the outline breathing with `seconds` of animation time. The
    // contents are drawn again when `contentKey` (stripContentKey) differs from the last
    // one's, or the theme, the size or the density did.
    void draw (juce::Graphics&, juce::Rectangle<int> top, juce::Rectangle<int> bottom, TavrelAudioProcessor&,
               const UiSnapshot&, bool boardFlipped, double seconds, std::uint64_t contentKey);

private:
    FrameImage topContents, bottomContents;
    std::uint64_t drawnKey = 0;
};

} // namespace tavrel
