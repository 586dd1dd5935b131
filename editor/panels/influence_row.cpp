/*
 * Joins a weight slider, bound to a parameter, with a thin bar for how strongly the position shows
 * that influence. The two are independent: the slider follows the user and the parameter, while
 * the board amount comes from the owner through setBoardAmount and does not touch the weight.
 */
#include "editor/panels/influence_row.h"

#include "editor/look/fonts.h"
#include "editor/look/piece_glyphs.h"
#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

std::array<float, 6> influenceAmounts (const BoardFeatures& features)
{
    // Only the material balance has its sign dropped; the other values pass through unchanged, and
    // paint limits them to 0..1.
    return { std::abs (features.material), features.space, features.kingDanger, features.mobility, features.centre,
             features.activity };
}

InfluenceRow::InfluenceRow (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                            const juce::String& rowLabel, int piece)
    : label (rowLabel), pieceType (juce::jlimit (1, 6, piece))
{
    slider.setTooltip (tooltipFor (label));
    // The percentage is painted by the row, not the slider, so a new value has to repaint the row.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);
    // With an id the tree does not know, the slider still moves but drives no parameter.
    if (tree.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
}

juce::String InfluenceRow::tooltipFor (const juce::String& label)
{
    return "How much " + label.toLowerCase() + " on the board shapes the sound";
}

bool InfluenceRow::setBoardAmount (float amount)
{
    // Written as a negation so that a NaN amount, for which every such comparison is false, is
    // turned away too.
    if (! (std::abs (amount - boardAmount) > 0.004f))
        return false;
    boardAmount = amount;
    repaint();
    return true;
}

void InfluenceRow::resized()
{
    // In a row 400 wide the slider runs from 130 to 352, between the label's end at 130 and the
    // percentage's start at 356.
    slider.setBounds (130, 4, getWidth() - 178, getHeight() - 8);
}

void InfluenceRow::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const int w = getWidth(), h = getHeight();
    drawPieceGlyph (g, pieceType, { 0.0f, 3.0f, 22.0f, 22.0f }, false);

    g.setColour (colours.text);
    g.setFont (uiFont (12.5f, true));
    g.drawText (label, juce::Rectangle<int> (30, 0, 100, h), juce::Justification::centredLeft, true);
    g.setFont (uiFont (12.0f, true));
    g.drawText (juce::String (juce::roundToInt (slider.getValue() * 100.0)) + "%", juce::Rectangle<int> (w - 44, 0, 44, h),
                juce::Justification::centredRight, true);

    const auto track = slider.getBounds().toFloat();
    const float barWidth = juce::jmax (0.0f, track.getWidth() - 16.0f);
    const juce::Rectangle<float> bar { track.getX() + 8.0f, track.getBottom() - 2.0f, barWidth, 2.0f };
    g.setColour (colours.accent3.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (bar, 1.0f);
    g.setColour (colours.accent3);
    g.fillRoundedRectangle (bar.withWidth (juce::jlimit (0.0f, 1.0f, boardAmount) * barWidth), 1.0f);
}

} // namespace tavrel
