#pragma once

// The overlay listing every sound this game and the last one made. Until it is built, a
// card with its name holds its place in the window.

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class SoundsPanel : public juce::Component
{
public:
    explicit SoundsPanel (TavrelAudioProcessor&);

    // Reloads the lists; called when the panel is shown and, while it shows, on every
    // new snapshot.
    void refresh();

    // Called with the preset's name after a sound of the list was saved as a preset.
    std::function<void (const juce::String&)> onPresetSaved;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
};

} // namespace tavrel
