/*
 * Draws the loop phrase as a small piano roll fitted to the notes it holds. follow() compares the
 * processor's loop switch and position with the last pair it saw and asks for a repaint when they
 * differ; paint() then reads both again, so the picture shows the loop as it stands at paint time.
 * The followed fields serve that comparison alone, and a change to `phrase` does not trigger a
 * repaint here.
 */
#include "editor/pages/phrase_view.h"

#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

PhraseView::PhraseView (TavrelAudioProcessor& owner) : processor (owner)
{
    setInterceptsMouseClicks (false, false);
}

void PhraseView::follow()
{
    const bool looping = processor.values.isOn (ParamIds::loop);
    const double playhead = processor.getLoopPosition();
    // With the loop off no playhead is drawn, so a position that moves on its own is ignored.
    if (looping == followedLooping && (! looping || playhead == followedPlayhead))
        return;
    followedLooping = looping;
    followedPlayhead = playhead;
    repaint();
}

void PhraseView::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float W = (float) getWidth(), H = (float) getHeight();
    drawScreen (g, getLocalBounds().toFloat(), 8.0f);

    // A length of no beats, or none at all, has no notes to place.
    const double length = phrase.lengthBeats;
    if (phrase.count == 0 || ! (length > 0.0 && std::isfinite (length)))
        return;

    // The extremes start crossed over, so the first note sets both.
    int lowest = 127, highest = 0;
    for (const auto& note : phrase)
    {
        lowest = std::min (lowest, note.pitch);
        highest = std::max (highest, note.pitch);
    }
    // Two spare rows lie on either side: pitches 60 to 67 give lo 58, hi 69 and 12 rows.
    const int lo = lowest - 2, hi = highest + 2;
    const int rows = juce::jmax (hi - lo + 1, 1);
    const float areaHeight = juce::jmax (H - 16.0f, 0.0f);
    // `m` is pixels per beat and `o` pixels per row.
    const float m = juce::jmax (W - 16.0f, 0.0f) / (float) length;
    const float o = areaHeight / (float) rows;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    for (int i = 0; i <= (int) length / 4; ++i)
        g.fillRect (8.0f + 4.0f * m * (float) i, 8.0f, 1.0f, areaHeight);

    const bool looping = processor.values.isOn (ParamIds::loop);
    const double playhead = processor.getLoopPosition();
    for (const auto& note : phrase)
    {
        const float x = 8.0f + (float) note.start * m;
        const float w = juce::jmax ((float) note.length * m - 1.0f, 2.0f);
        // The + 1 gives the top edge of the note's row, counted up from the bottom.
        const float y = 8.0f + areaHeight - (float) (note.pitch - lo + 1) * o;
        const float h = juce::jmax (o - 1.0f, 3.0f);
        // The end is exclusive, so of two adjoining notes only the later one lights at the seam.
        const bool playing = looping && playhead >= note.start && playhead < note.start + note.length;
        if (playing)
        {
            g.setColour (colours.accent.withAlpha ((juce::uint8) 0x59));
            g.fillRoundedRectangle (juce::jmax (x - 2.0f, 0.0f), juce::jmax (y - 2.0f, 0.0f), w + 4.0f, h + 4.0f, 3.0f);
        }
        g.setGradientFill ({ playing ? juce::Colours::white : colours.accent, x, 0.0f,
                             playing ? colours.accentSoft : colours.accent2, x + w, 0.0f, false });
        g.fillRoundedRectangle (x, y, w, h, 2.0f);
    }

    if (looping)
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 0xCC));
        g.fillRect (8.0f + (float) playhead * m - 0.5f, 8.0f, 1.5f, areaHeight);
    }
}

} // namespace tavrel
