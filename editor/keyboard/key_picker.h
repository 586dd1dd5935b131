#pragma once

// A one-octave keyboard in the Scale lock card: it shows the current key (lit in the
// accent) and the notes of its scale (dots), and a click on a key makes it the root.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

// The semitone (0 = C .. 11 = B) under a point of a picker of a size: a black key when
// the point is in the upper 58 % and within 0.32 of a white key's width of a black key's
// middle, else the white key under it.
int keyPickerSemitoneAt (juce::Point<float>, float width, float height) noexcept;

class KeyPicker : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit KeyPicker (TavrelAudioProcessor&);

    // Written by the owning view from each snapshot.
    int root = 9;
    int scaleIndex = 0;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    TavrelAudioProcessor& processor;
};

} // namespace tavrel
