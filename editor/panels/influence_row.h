#pragma once

// One of the six position influences: its piece, its name, a slider for its weight with
// the weight in percent, and a second bar under the slider showing how strongly the
// influence is present in the current position.

#include "processor/parameters/parameter_ids.h"
#include "sound/sound_design.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

// A row as the play page lists it: parameter, name and the white piece drawn beside it
// (1 pawn .. 6 king).
struct InfluenceRowDefinition
{
    const char* parameterId;
    const char* label;
    int pieceType;
};

// The six rows in the play page's order.
inline constexpr std::array<InfluenceRowDefinition, 6> influenceRowDefinitions { {
    { ParamIds::infMaterial, "Material", 4 },
    { ParamIds::infSpace, "Space", 1 },
    { ParamIds::infKing, "King safety", 6 },
    { ParamIds::infMobility, "Mobility", 2 },
    { ParamIds::infCenter, "Center control", 3 },
    { ParamIds::infActivity, "Piece activity", 5 },
} };

// How present each influence of `influenceRowDefinitions` is in a position, in row order:
// the size of the material balance, space, king danger, mobility, centre control, activity.
std::array<float, 6> influenceAmounts (const BoardFeatures&);

class InfluenceRow : public juce::Component
{
public:
    InfluenceRow (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& label,
                  int pieceType);

    // How present the influence is in the current position, drawn held to 0..1. The
    // owner's frame timer sets it, through setBoardAmount or followed by a repaint.
    float boardAmount = 0.0f;

    // Takes a new amount unless it moved by 0.004 or less; true when it was taken and
    // the row repainted.
    bool setBoardAmount (float amount);

    // "How much <name in lower case> on the board shapes the sound".
    static juce::String tooltipFor (const juce::String& label);

    juce::Slider& getSlider() { return slider; }
    const juce::String& getLabel() const { return label; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    const juce::String label;
    const int pieceType;
};

} // namespace tavrel
