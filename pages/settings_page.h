#pragma once

// The Settings page: clock, output, exports, MIDI, window size and theme. Until it is
// built, a card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class SettingsPage : public juce::Component
{
public:
    explicit SettingsPage (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    // Set by the full view: "Reset sound edits", and the window size the user picks.
    std::function<void()> onResetSoundEdits;
    std::function<void (float)> onScaleChange;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
