/*
 * Writes the notes of a looped phrase that start within the current block as MIDI, and keeps those
 * that outlast it in loopNotes for a later block to end.
 */
#include "processor/audio/loop_player.h"

#include <cmath>

namespace tavrel
{

void LoopPlayer::process (const LoopPhrase& phrase, bool runs, bool ownClock, double hostPosition,
                          double blockBeats, int n, juce::MidiBuffer& out) noexcept
{
    const double length = phrase.lengthBeats;
    if (! runs || phrase.count == 0 || ! (length > 0.0) || n < 1)
    {
        if (loopSounding)
        {
            loopNotes.releaseAll (midiChannel, out);
            loopSounding = false;
            loopBeat = 0.0;
        }
        return;
    }

    const double position = ownClock ? loopBeat : hostPosition;
    // The second fmod handles negative host positions: beat -1 in a loop of 4 becomes 3.
    const double inLoop = std::fmod (std::fmod (position, length) + length, length);

    loopNotes.endDue (blockBeats, n, midiChannel, out);
    for (const auto& note : phrase)
    {
        // A start already passed comes round again: in a loop of 4 at position 3.99, start 0 is
        // 0.01 ahead.
        double ahead = note.start - inLoop;
        if (ahead < 0.0)
            ahead += length;
        if (ahead >= blockBeats)
            continue;

        const int pitch = note.pitch & 127;
        const int sample = sampleOfBeat (ahead, blockBeats, n);
        // A note-on of velocity 0 would be read as a note-off.
        const int velocity = std::clamp ((int) std::lround (note.velocity * 127.0f), 1, 127);
        // Ends an older note of this pitch first, or its later note-off would cut the new one.
        loopNotes.endNote (pitch, sample, midiChannel, out);
        out.addEvent (juce::MidiMessage::noteOn (midiChannel, pitch, (juce::uint8) velocity), sample);

        const double end = ahead + note.length;
        if (end < blockBeats)
            out.addEvent (juce::MidiMessage::noteOff (midiChannel, pitch, (juce::uint8) 0), sampleOfBeat (end, blockBeats, n, sample));
        else
            loopNotes.track (pitch, end);
    }
    // Ends were tracked from this block's start and must now count from the next one's.
    loopNotes.age (blockBeats);

    if (ownClock)
        loopBeat += blockBeats;
    loopPosition = inLoop;
    loopSounding = true;
}

} // namespace tavrel
