#pragma once

// The notes a player (the loop or the held-key phrase) has started and must end: up
// to 32, each with the beats until its note-off counted from the current block's start.
// Audio thread only; no allocation beyond what the MIDI buffers have reserved.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrel
{

// The sample of a block of n samples and `blockBeats` beats at which `beat` falls,
// clamped to lowest..n - 1.
inline int sampleOfBeat (double beat, double blockBeats, int n, int lowest = 0) noexcept
{
    const double exact = blockBeats > 0.0 ? beat / blockBeats * n : 0.0;
    const int sample = exact < (double) n ? (int) exact : n - 1;
    return std::clamp (sample, lowest, std::max (n - 1, lowest));
}

struct HeldNote
{
    std::int32_t note = -1;   // -1: free slot
    double beatsLeft = 0.0;
};

class SoundingNotes
{
public:
    static constexpr int capacity = 32;

    // Sends the note-off of every note whose time runs out within this block, at its sample.
    void endDue (double blockBeats, int n, int channel, juce::MidiBuffer& out) noexcept
    {
        for (auto& held : notes)
            if (held.note >= 0 && held.beatsLeft <= blockBeats)
            {
                out.addEvent (juce::MidiMessage::noteOff (channel, held.note, (juce::uint8) 0), sampleOfBeat (held.beatsLeft, blockBeats, n));
                held.note = -1;
            }
    }

    // Ends every sounding copy of `note` at `sample`, so a new one can start there.
    void endNote (int note, int sample, int channel, juce::MidiBuffer& out) noexcept
    {
        for (auto& held : notes)
            if (held.note == note)
            {
                out.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), sample);
                held.note = -1;
            }
    }

    // Keeps a note that ends `beats` after this block's start; with every slot taken
    // the note is left to a later release of all notes.
    void track (int note, double beats) noexcept
    {
        for (auto& held : notes)
            if (held.note < 0)
            {
                held = { note, beats };
                return;
            }
    }

    // Counts this block off every kept note: their times then run from the next block's start.
    void age (double blockBeats) noexcept
    {
        for (auto& held : notes)
            if (held.note >= 0)
                held.beatsLeft -= blockBeats;
    }

    // A note-off at sample 0 for every kept note; all slots freed.
    void releaseAll (int channel, juce::MidiBuffer& out) noexcept
    {
        for (auto& held : notes)
            if (held.note >= 0)
            {
                out.addEvent (juce::MidiMessage::noteOff (channel, held.note, (juce::uint8) 0), 0);
                held.note = -1;
            }
    }

    // Frees every slot without note-offs, after the synthesizer itself was silenced.
    void forget() noexcept
    {
        for (auto& held : notes)
            held.note = -1;
    }

private:
    std::array<HeldNote, capacity> notes {};
};

} // namespace tavrel
