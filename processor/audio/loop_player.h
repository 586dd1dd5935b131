#pragma once

// Plays the looped phrase: its notes, as MIDI on channel 16, at their places in the
// loop for the block's beat position. The position is the host's while the host plays
// (the plug-in), or the player's own beat clock (the standalone program), which starts
// at beat 0 each time the loop is switched on. Audio thread only.

#include "processor/audio/sounding_notes.h"
#include "sound/phrases.h"

namespace tavrel
{

class LoopPlayer
{
public:
    static constexpr int midiChannel = 16;

    // One block of n samples and `blockBeats` beats. The loop runs when `runs` (the loop
    // is on and there is something to follow: the host plays, or the own clock is used)
    // and the phrase holds notes; `hostPosition` is the host's beat at the block start.
    // When it stops, every sounding note ends at sample 0.
    void process (const LoopPhrase& phrase, bool runs, bool ownClock, double hostPosition,
                  double blockBeats, int n, juce::MidiBuffer& out) noexcept;

    // Forgets the sounding notes without note-offs (the synthesizer was silenced).
    void forgetNotes() noexcept { loopNotes.forget(); }

    // The position inside the loop at the last block that ran, in beats.
    double position() const noexcept { return loopPosition; }

    bool isSounding() const noexcept { return loopSounding; }

private:
    SoundingNotes loopNotes;
    double loopBeat = 0.0;       // the own clock
    double loopPosition = 0.0;
    bool loopSounding = false;
};

} // namespace tavrel
