#pragma once

// The preset browser overlay: search, tags and favourites. Until it is built, a card with
// its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class PresetBrowser : public juce::Component
{
public:
    explicit PresetBrowser (TavrelAudioProcessor&);

    // Reads the presets folder again.
    void rescan();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
};

} // namespace tavrel
