#pragma once

// The Sequence page: the rhythm that shapes held notes, and the loop. Until it is built, a
// card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class SequencePage : public juce::Component
{
public:
    explicit SequencePage (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
