#pragma once

// The playable on-screen keyboard: the framework's keyboard on the processor's keyboard
// state, so clicked keys play the instrument like MIDI notes. Until its own drawing is
// built, the framework draws the keys.

#include <juce_audio_utils/juce_audio_utils.h>

namespace tavrel
{

class Keys : public juce::MidiKeyboardComponent
{
public:
    Keys (juce::MidiKeyboardState&, juce::KeyboardComponentBase::Orientation);

    // The key and scale to mark on the keys; `tint` darkens the keys outside the scale.
    void setScale (int root, int scaleIndex, bool tint);
};

} // namespace tavrel
