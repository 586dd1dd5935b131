/*
 * Turns the held keys into the notes of a repeating phrase, one audio block at a time. Key events
 * are first filtered out of the block and update the held keys; these start or stop the run, and
 * the notes falling in the block are then written out. Time is counted in beats since the phrase
 * began, after an initial wait. Note-offs beyond the block are kept with their remaining beats, so
 * due ones must go out before new notes and the ageing must come last.
 */
#include "processor/audio/phrase_player.h"

#include "processor/audio/midi_decoding.h"
#include "sound/scales.h"

#include <cmath>

namespace tavrel
{

namespace
{
    constexpr double sixteenth = 0.25;
    constexpr double gridTolerance = 0.03;   // a key this close behind a sixteenth starts on it

    // Rounds down where plain division rounds towards zero, for a divisor above 0: -1 by 7 gives
    // -1, not 0. Negative degrees thus land an octave lower with an index that is still in range.
    int floorDiv (int value, int divisor) noexcept
    {
        const int quotient = value / divisor;
        return quotient * divisor > value ? quotient - 1 : quotient;
    }
}

PhraseBuffer makeFillPhrase (int fill, int scaleSize) noexcept
{
    PhraseBuffer phrase;
    phrase.lengthBeats = 1.0;
    // With at least 5 the brilliant fill's degrees keep rising: 0, 2, 4, 5, 7, 14. A size of 3
    // would put 3 after 4.
    const int z = std::max (scaleSize, 5);
    switch (fill)
    {
        case captureFill:
            for (int k = 0; k < 6; ++k)
                phrase.add ({ k / 6.0, 0.12, 0, 0.55f + 0.07f * (float) k });
            break;
        case checkFill:
            for (int k = 0; k < 8; ++k)
                phrase.add ({ k / 8.0, 0.1, k, 0.6f + 0.05f * (float) k });
            break;
        case brilliantFill:
        {
            const int degrees[] { 0, 2, 4, z, z + 2, 2 * z + 4 };
            for (int k = 0; k < 6; ++k)
                phrase.add ({ k / 6.0, 0.15, degrees[k], 0.7f + 0.05f * (float) k });
            break;
        }
        default:
            break;
    }
    return phrase;
}

void PhrasePlayer::process (juce::MidiBuffer& midi, juce::MidiBuffer& pass, const PhraseBuffer& phrase,
                            const PhraseBlock& block, juce::MidiBuffer& out) noexcept
{
    const bool modeOn = block.playMode != playModeOff;
    startSample = -1;
    if (modeOn)
    {
        const int firstPress = trackKeys (midi, pass);
        // Further keys added to a running phrase change its notes but do not restart it.
        if (heldKeyCount > 0 && ! phraseRunning)
        {
            start (firstPress, block);
            startSample = std::max (firstPress, 0);
        }
        if (heldKeyCount == 0 && phraseRunning)
        {
            releaseHeldNotes (out);
            phraseRunning = false;
            fillStartBeat = -1.0;
        }
        if (block.fillRequest >= captureFill && block.fillRequest <= brilliantFill && phraseRunning)
        {
            fillPhrase = makeFillPhrase (block.fillRequest, scaleAt (block.scaleIndex).size);
            // The next whole beat of the phrase: 2.3 gives 3, and exactly 3 gives 4. The small
            // addend makes 2.9999999 count as 3, so a rounding error does not place the fill on
            // the beat that is starting now.
            fillStartBeat = std::floor (phraseDelay + phraseBeat + 0.000001) + 1.0;
        }
        if (phraseRunning && phrase.count > 0)
            play (phrase, block, out);
    }
    else if (phraseModeWasOn)
    {
        releaseHeldNotes (out);
        heldKeyCount = 0;
        phraseRunning = false;
        fillStartBeat = -1.0;
    }
    phraseModeWasOn = modeOn;
    phrasePosition = phraseRunning && phrase.lengthBeats > 0.0 ? std::fmod (phraseBeat, phrase.lengthBeats) : 0.0;
}

// Brings the held keys up to date and moves the other events to `pass`; the swap then hands them
// back in `midi` without a copy.
int PhrasePlayer::trackKeys (juce::MidiBuffer& midi, juce::MidiBuffer& pass) noexcept
{
    // Cleared first: the scratch still holds the events it passed on in the last block.
    pass.clear();
    int firstPress = -1;
    for (const auto event : midi)
    {
        const auto message = decodeMidi (event.data, event.numBytes);
        if (message.kind == MidiKind::noteOn)
        {
            if (heldKeyCount == 0 && firstPress < 0)
                firstPress = event.samplePosition;
            // Removed before it is added, so a repeated note-on moves the key to the end rather
            // than listing it twice, which would give it two degrees of the chord.
            removeKey (message.first);
            if (heldKeyCount < maxHeldKeys)
                heldKeys[(size_t) heldKeyCount++] = message.first;
            lastKeyVelocity = message.second / 127.0f;
        }
        else if (message.kind == MidiKind::noteOff)
        {
            removeKey (message.first);
        }
        else
        {
            if (message.endsAllNotes())
                heldKeyCount = 0;
            pass.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }
    midi.swapWith (pass);
    return firstPress;
}

void PhrasePlayer::removeKey (int key) noexcept
{
    int kept = 0;
    for (int i = 0; i < heldKeyCount; ++i)
        if (heldKeys[(size_t) i] != key)
            heldKeys[(size_t) kept++] = heldKeys[(size_t) i];
    heldKeyCount = kept;
}

void PhrasePlayer::start (int firstPress, const PhraseBlock& block) noexcept
{
    phraseRunning = true;
    phraseBeat = 0.0;
    const double pressBeat = std::max (firstPress, 0) / (double) std::max (block.numSamples, 1) * block.blockBeats;
    if (! block.hostPlaying)
    {
        phraseDelay = pressBeat;
        return;
    }
    const double pressed = pressBeat + block.ppq;
    // Pressed at 4.27, 0.02 past the sixteenth at 4.25, the phrase starts at 4.25; pressed at 4.30
    // it waits for 4.50. A start that lies before this block gives a delay of 0.
    const double past = pressed - std::floor (pressed / sixteenth) * sixteenth;
    const double start = past < gridTolerance ? pressed - past : pressed - past + sixteenth;
    phraseDelay = std::max (start - block.ppq, 0.0);
}

void PhrasePlayer::play (const PhraseBuffer& phrase, const PhraseBlock& block, juce::MidiBuffer& out) noexcept
{
    const double blockBeats = block.blockBeats;
    // First, so that a note-off comes before a new note at the same sample.
    phraseNotes.endDue (blockBeats, block.numSamples, midiChannel, out);

    // Beats of this block that pass before the phrase sounds. A delay of 0.05 with blocks of 0.02
    // skips two blocks and starts 0.01 into the third.
    double delayed = blockBeats;
    if (phraseDelay >= blockBeats)
    {
        phraseDelay -= blockBeats;
    }
    else
    {
        delayed = phraseDelay;
        phraseDelay = 0.0;
    }

    if (blockBeats > delayed)
    {
        const double span = blockBeats - delayed;
        const double length = phrase.lengthBeats;
        const bool fillPending = fillStartBeat >= 0.0;
        if (length > 0.0)
        {
            const double phase = std::fmod (phraseBeat, length);
            for (const auto& note : phrase)
            {
                // Beats until the note's next turn, wrapped round the phrase end: at beat 3.99 of
                // a 4-beat phrase the note at 0 is 0.01 ahead.
                double ahead = note.start - phase;
                if (ahead < 0.0)
                    ahead += length;
                if (ahead >= span)
                    continue;
                const double at = phraseBeat + ahead;
                if (fillPending && at >= fillStartBeat && at < fillStartBeat + 1.0)
                    continue;   // the fill replaces this beat
                playNote (note, ahead + delayed, block, out);
            }
        }
        if (fillPending)
            for (const auto& note : fillPhrase)
            {
                const double ahead = fillStartBeat + note.start - phraseBeat;
                if (ahead >= 0.0 && ahead < span)
                    playNote (note, ahead + delayed, block, out);
            }

        phraseBeat += span;
        if (fillPending && phraseBeat >= fillStartBeat + 1.0)
            fillStartBeat = -1.0;
    }
    // Runs during the delay too, since notes of an earlier run are timed in the same way.
    phraseNotes.age (blockBeats);
}

void PhrasePlayer::playNote (const PhraseNote& note, double beat, const PhraseBlock& block, juce::MidiBuffer& out) noexcept
{
    const int pitch = pitchOfDegree (note.pitch, block.keyRoot, block.scaleIndex);
    if (pitch < 0)
        return;
    const int n = block.numSamples;
    const int sample = sampleOfBeat (beat, block.blockBeats, n);
    phraseNotes.endNote (pitch, sample, midiChannel, out);

    // Even the softest key keeps 0.55 of the note's velocity; 0.8 on a note of 0.9 gives 0.819,
    // sent as 104. The lower bound sends 6, never 0, which would mean a note-off.
    const float velocity = std::clamp ((lastKeyVelocity * 0.45f + 0.55f) * note.velocity, 0.05f, 1.0f);
    out.addEvent (juce::MidiMessage::noteOn (midiChannel, pitch, (juce::uint8) juce::roundToInt (velocity * 127.0f)), sample);

    const double end = beat + note.length;
    if (end < block.blockBeats)
        out.addEvent (juce::MidiMessage::noteOff (midiChannel, pitch, (juce::uint8) 0), sampleOfBeat (end, block.blockBeats, n, sample));
    else
        phraseNotes.track (pitch, end);
}

int PhrasePlayer::pitchOfDegree (int degree, int keyRoot, int scaleIndex) const noexcept
{
    if (heldKeyCount == 0)
        return -1;

    int pitch = 0;
    if (heldKeyCount == 1)
    {
        // With intervals 0, 2, 4, 5, 7, 9, 11 and root 0, key 64 is degree 2, so degree 6 becomes
        // 8: octave 1 and interval 2, giving 12 + 2 + 64 - 4 = 74.
        const int key = snapToScale (heldKeys[0], keyRoot, scaleIndex);
        const auto& scale = scaleAt (scaleIndex);
        const int z = scale.size;
        const int pitchClass = ((key - keyRoot) % 12 + 12) % 12;
        int keyDegree = 0;
        for (int i = 0; i < z; ++i)
            if (scale.intervals[(size_t) i] == pitchClass)
                keyDegree = i;
        const int i = degree + keyDegree;
        const int octave = floorDiv (i, z);
        pitch = 12 * octave + scale.intervals[(size_t) (i - z * octave)] + key - scale.intervals[(size_t) keyDegree];
    }
    else
    {
        // At most eight keys: an insertion sort.
        std::array<std::int32_t, maxHeldKeys> sorted {};
        for (int i = 0; i < heldKeyCount; ++i)
        {
            int j = i;
            for (; j > 0 && sorted[(size_t) (j - 1)] > heldKeys[(size_t) i]; --j)
                sorted[(size_t) j] = sorted[(size_t) (j - 1)];
            sorted[(size_t) j] = heldKeys[(size_t) i];
        }
        // Keys 60, 64 and 67 with degree 4 give octave 1, index 1 and pitch 76; degree -1 gives
        // octave -1, index 2 and pitch 55.
        const int octave = floorDiv (degree, heldKeyCount);
        pitch = 12 * octave + sorted[(size_t) (degree - heldKeyCount * octave)];
    }
    return std::clamp (pitch, 0, 127);
}

} // namespace tavrel
