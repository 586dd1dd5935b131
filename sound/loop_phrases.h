#pragma once

// The processor's phrases as pure functions: the seeds of the melody and the loop, the
// loop written in MIDI notes from a melody, and the notes the user played turned back
// into a loop phrase.

#include "sound/phrases.h"
#include "sound/scales.h"

#include <cstdint>

namespace tavrel
{

// A note-on or note-off the synthesizer played, on the capture clock.
struct CaptureNote
{
    double beat = 0.0;          // capture clock in beats
    std::int32_t note = 0;      // as played into the synthesizer
    float velocity = 0.0f;      // 0..1; 0 for a note-off
    bool isNoteOn = false;
};

// The MIDI note of scale degree `degree` above `base` (negative degrees go below it).
int degreeToNote (int degree, const Scale& scale, int base) noexcept;

// The seed of the melody, arpeggio or chord phrase.
std::uint64_t melodySeed (std::int32_t melodyCounter, std::int32_t seedParameter, std::uint64_t soundHash) noexcept;

// The loop's random state, from which its melody seed and its velocity jitter come.
std::uint64_t loopSeedState (std::int32_t loopCounter, std::int32_t seedParameter, std::uint64_t soundHash) noexcept;

// A loop of `bars` bars in the key (0..11) and scale (0..5): the melody of the seed state
// in MIDI notes around the key's root between F#3 and F4, each note's length, pitch and
// velocity held inside the loop's limits.
void writeLoopPhrase (std::uint64_t seedState, const MelodySettings& settings, const BoardFeatures& features,
                      int keyRoot, int scaleIndex, int bars, LoopPhrase& out) noexcept;

// Whether two loop phrases hold the same notes over the same length in the same key.
bool sameLoopPhrase (const LoopPhrase& a, const LoopPhrase& b) noexcept;

// The notes of the last eight bars of `played` (oldest first) as a 32-beat loop phrase:
// notes still held reach the end of the window, notes that ended before it are left out.
void writeCapturePhrase (const CaptureNote* played, int count, int keyRoot, int scaleIndex, LoopPhrase& out);

} // namespace tavrel
