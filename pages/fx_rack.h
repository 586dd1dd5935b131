#pragma once

// The FX sound panel: the effect chain's stages on their screens. Until it is built, a
// card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class FxRack : public juce::Component
{
public:
    explicit FxRack (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
