#pragma once

// The sequence page's small piano roll of the loop: the loop phrase's notes by MIDI
// pitch over its bars, and, while the loop plays, its playhead and the notes under it
// lit. The page writes the phrase and repaints the view.

#include "sound/phrases.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class PhraseView : public juce::Component
{
public:
    explicit PhraseView (TavrelAudioProcessor&);

    LoopPhrase phrase;

    void paint (juce::Graphics&) override;

private:
    TavrelAudioProcessor& processor;
};

} // namespace tavrel
