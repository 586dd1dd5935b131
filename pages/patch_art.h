#pragma once

// The patch visualization: a picture of the sound that follows its seed and the moves.
// Until it is built, a card with its name holds its place in the window.

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class PatchArt : public juce::Component
{
public:
    explicit PatchArt (TavrelAudioProcessor&);

    void setSeed (std::uint64_t seed);
    void setPiece (int pieceCode);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
