#pragma once

// The instrument grid of the Randomize page: "Auto" and the 33 instruments in a 9 x 4
// grid of cells bound to the `category` choice. Each cell shows a small waveform of its
// instrument, its name and a word for its character; the instrument now playing pulses
// and reads "Playing".

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tavrel
{

inline constexpr int categoryCellCount = 34;

// The waveform and the envelope a cell's picture draws.
struct CellPicture
{
    int wave;       // 0 sine, 1 saw, 2 square, 3 noisy sine, 4 beating sine, 5 tine
    int envelope;   // 0 flat, 1 fast decay, 2 slow decay, 3 swell, 4 chopped
};

// One entry per instrument, in category order. The E-Piano's tine is its own kind.
inline constexpr std::array<CellPicture, categoryCellCount - 1> categoryCellPictures { {
    { 1, 0 }, { 2, 0 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 3, 1 }, { 0, 2 }, { 4, 3 }, { 1, 3 }, { 1, 3 }, { 0, 0 },
    { 3, 2 }, { 1, 1 }, { 4, 4 }, { 0, 2 }, { 0, 3 }, { 0, 0 }, { 0, 2 }, { 1, 0 }, { 4, 0 }, { 2, 1 }, { 2, 0 },
    { 1, 0 }, { 0, 0 }, { 1, 0 }, { 0, 1 }, { 0, 2 }, { 0, 2 }, { 2, 0 }, { 3, 2 }, { 1, 1 }, { 4, 3 }, { 5, 1 },
} };

// "Auto" for cell 0, else the instrument's name; empty outside the grid.
juce::String categoryCellName (int cell);

// "Board decides", "Bass", or which of the Hard and Smooth vibes picks the instrument
// more: "Hard", "Smooth" or "Hard / smooth"; empty outside the grid.
juce::String categoryCellWord (int cell);

// The cell of an instrument (an archetype number), -1 for none.
int categoryCellOf (int archetype);

// The picture's height at point t (0..1) of a cell's waveform, before scaling.
float cellPictureValue (CellPicture, float t, juce::Random&);

class CategoryGrid : public juce::Component
{
public:
    explicit CategoryGrid (juce::RangedAudioParameter&);

    int selectedIndex = 0;
    int hoverIndex = -1;
    int playingIndex = -1;   // written by the owner, which repaints

    // The "Playing" pulse runs on frames the owner counts (30 a second), so its phase
    // never drifts however long the page stays open.
    int pulseFrames = 0;

    // One frame of the pulse (the owner's 30 a second): repaints the pulsing ring of the
    // playing cell, when it is not the selected one, and nothing else.
    void advancePulse();

    // The cell whose area holds the point (left and top edges inside), -1 for none.
    int cellAt (juce::Point<float>) const;
    juce::Rectangle<float> cellBounds (int cell) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::ParameterAttachment attachment;

    void paintCell (juce::Graphics&, int cell) const;
    void paintPicture (juce::Graphics&, int cell, juce::Rectangle<float> tile, bool selected) const;
};

} // namespace tavrel
