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

    // One frame: repaints while the loop's playhead moves and when the loop starts or
    // stops, which the view reads from the processor as it paints.
    void follow();

    void paint (juce::Graphics&) override;

private:
    TavrelAudioProcessor& processor;
    bool followedLooping = false;
    double followedPlayhead = 0.0;
};

} // namespace tavrel
