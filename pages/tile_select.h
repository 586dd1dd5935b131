#pragma once

// A grid of picture tiles bound to a choice parameter, one tile per choice. Until it is
// built, a card with its name holds its place.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tavrel
{

// Draws tile `index`'s picture into the area in the colour.
using TilePainter = std::function<void (juce::Graphics&, int index, juce::Rectangle<float> area, juce::Colour)>;

class TileSelect : public juce::Component
{
public:
    TileSelect (juce::RangedAudioParameter&, juce::StringArray captions, juce::StringArray subCaptions,
                TilePainter painter, int columns);

    // One frame of the highlight easing.
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
