#pragma once

// Plays the melody, arpeggio or chord phrase while keys are held: in a phrase mode the
// played keys no longer sound themselves, they choose the notes (one key: the phrase's
// scale degrees counted from it; several keys: the held keys are the "scale") and start
// the phrase, aligned to the first key press (on the host's sixteenth-note grid while
// the host plays). Chess fills replace one beat of the phrase. Notes go out as MIDI on
// channel 15. Audio thread only.

#include "processor/audio/sounding_notes.h"
#include "processor/parameters/parameters.h"
#include "sound/phrases.h"

#include <array>
#include <cstdint>

namespace tavrel
{

// The chess fills a committed move may request.
enum ChessFill : std::int32_t
{
    noFill = 0,
    captureFill = 1,
    checkFill = 2,
    brilliantFill = 3
};

// The one-beat phrase of a fill; its degrees are read like the phrase's. `scaleSize` is
// the size of the current scale.
PhraseBuffer makeFillPhrase (int fill, int scaleSize) noexcept;

// What the phrase player needs of one block besides the MIDI.
struct PhraseBlock
{
    std::int32_t playMode = playModeOff;   // a PlayMode
    std::int32_t fillRequest = noFill;
    double ppq = 0.0;              // host beat at the block start
    bool hostPlaying = false;
    double blockBeats = 0.0;
    int numSamples = 0;
    std::int32_t keyRoot = 0;
    std::int32_t scaleIndex = 0;
};

class PhrasePlayer
{
public:
    static constexpr int midiChannel = 15;
    static constexpr int maxHeldKeys = 8;

    // One block. In a phrase mode `midi` keeps only its non-note events afterwards (the
    // keys only select and start the phrase); `pass` is the reserved scratch that takes
    // them. The phrase's notes and note-offs go to `out`.
    void process (juce::MidiBuffer& midi, juce::MidiBuffer& pass, const PhraseBuffer& phrase,
                  const PhraseBlock& block, juce::MidiBuffer& out) noexcept;

    // A note-off at sample 0 for every phrase note still sounding.
    void releaseHeldNotes (juce::MidiBuffer& out) noexcept { phraseNotes.releaseAll (midiChannel, out); }

    bool isRunning() const noexcept { return phraseRunning; }

    // The sample of the last block at which the keys started the phrase (the first key
    // going down while none was held), or -1 when it did not start in that block.
    int keysStartedAt() const noexcept { return startSample; }

    // Position inside the phrase in beats, 0 while not running.
    double position() const noexcept { return phrasePosition; }

    // The MIDI note that degree g plays with the keys held now; -1 with none held.
    int pitchOfDegree (int degree, int keyRoot, int scaleIndex) const noexcept;

private:
    std::array<std::int32_t, maxHeldKeys> heldKeys {};
    int heldKeyCount = 0;
    bool phraseRunning = false;
    int startSample = -1;
    bool phraseModeWasOn = false;
    double phraseBeat = 0.0;
    double phraseDelay = 0.0;
    double phrasePosition = 0.0;
    float lastKeyVelocity = 0.8f;
    SoundingNotes phraseNotes;
    PhraseBuffer fillPhrase;
    double fillStartBeat = -1.0;

    // Follows the keys in `midi`; returns the sample of the block's first key press, or -1.
    int trackKeys (juce::MidiBuffer& midi, juce::MidiBuffer& pass) noexcept;
    void removeKey (int key) noexcept;
    void start (int firstPress, const PhraseBlock& block) noexcept;
    void play (const PhraseBuffer& phrase, const PhraseBlock& block, juce::MidiBuffer& out) noexcept;
    void playNote (const PhraseNote& note, double beat, const PhraseBlock& block, juce::MidiBuffer& out) noexcept;
};

} // namespace tavrel
