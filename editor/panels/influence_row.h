#pragma once

// One row of the Position influence card: how much a feature of the board shapes the
// sound, beside the piece that stands for it. Until it is built, a card with its label
// holds its place in the window.

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrel
{

class InfluenceRow : public juce::Component
{
public:
    InfluenceRow (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& label,
                  int pieceType);

    void paint (juce::Graphics&) override;

private:
    const juce::String label;
};

} // namespace tavrel
