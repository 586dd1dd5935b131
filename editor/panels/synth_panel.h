#pragma once

// The Synth sound panel: oscillators, filter, envelopes and the global settings, with the
// scope. Until it is built, a card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class SynthPanel : public juce::Component
{
public:
    explicit SynthPanel (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
