#pragma once

// The Edit page: the sound's oscillators, filter, envelopes, modulation and effects in
// full. Until it is built, a card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class EditPage : public juce::Component
{
public:
    explicit EditPage (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
