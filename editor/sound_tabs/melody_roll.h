#pragma once

// The melody panel's piano roll: the phrase that held keys play (melody, arpeggio or
// chords, in scale degrees), its playhead while it plays, and what plays it. It keeps
// what it last painted and repaints only when that changed.

#include "sound/phrases.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace tavrel
{

class TavrelAudioProcessor;

// A fingerprint of everything of a phrase the roll draws: each note's start, length,
// pitch and velocity, and the phrase's length.
std::uint64_t phraseFingerprint (const PhraseBuffer&) noexcept;

// The roll's label: "Hold to play is off" for play mode 0, else the mode's name, with
// the arpeggio's pattern for mode 2 ("Arp  /  Bounce").
juce::String rollLabel (int playMode, int arpPattern);

class MelodyRoll : public juce::Component
{
public:
    explicit MelodyRoll (TavrelAudioProcessor&);

    // Takes the published phrase and the playing state; repaints what changed.
    void refresh();

    const PhraseBuffer& shownPhrase() const noexcept { return phrase; }
    // Whether the phrase plays, its playhead moving.
    bool isPlaying() const noexcept { return playing; }

    void paint (juce::Graphics&) override;

private:
    TavrelAudioProcessor& processor;
    PhraseBuffer phrase;
    PhraseBuffer incoming;   // the copy refresh takes, kept to spare a large stack frame
    std::uint64_t fingerprint = 0;
    double playhead = -1.0;
    bool playing = false;
    bool holdToPlay = false;
    int seenPlayMode = 0;
    int seenArpPattern = 0;
};

} // namespace tavrel
