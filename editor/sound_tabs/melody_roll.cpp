/*
 * Draws a phrase of notes as bars over a beat grid, with a playhead and captions. refresh copies
 * the processor's phrase, reduces it to a fingerprint and compares that and the playing state with
 * what it kept from before; a difference replaces the kept state and asks for a repaint. paint
 * works from the kept members and does not ask the processor, so a repaint for another reason
 * shows the same picture. refresh therefore has to be called regularly for the roll to follow the
 * sound.
 */
#include "editor/sound_tabs/melody_roll.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr std::uint64_t fingerprintBasis = 0x14650FB0739D0383ull;
    constexpr std::uint64_t fingerprintPrime = 0x100000001B3ull;

    // A non-negative count from a double: negative and non-finite values count as 0, and
    // huge ones are held below 2^63, so the conversion is always defined.
    std::uint64_t wholeUnits (double value) noexcept
    {
        // NaN fails every comparison, so the negated test catches it where "value <= 0.0" would
        // let it through. Positive infinity passes and is held at 9e18 below.
        if (! (value > 0.0))
            return 0;
        return (std::uint64_t) std::min (value, 9.0e18);
    }

    std::uint64_t mix (std::uint64_t h, std::uint64_t value) noexcept
    {
        // Multiplying after each value makes the order count, so the same values in another order
        // normally give another result. Unsigned overflow simply wraps.
        return (h ^ value) * fingerprintPrime;
    }

    // Guards the divisions by the length and the fmod in paint; zero, negative, infinite and NaN
    // lengths are refused.
    bool isDrawableLength (double beats) noexcept
    {
        return beats > 0.0 && std::isfinite (beats);
    }

    constexpr std::array<const char*, 4> playModeNames { "Off", "Melody", "Arp", "Chords" };
    constexpr std::array<const char*, 5> arpPatternNames { "Roll", "Ping", "Stairs", "Bounce", "Gate" };
}

std::uint64_t phraseFingerprint (const PhraseBuffer& phrase) noexcept
{
    auto h = fingerprintBasis;
    for (const auto& note : phrase)
    {
        // Pitch and start share one value: pitch 0 at beat 1 gives 64 * 31 + 96 = 2080. The 64
        // lifts pitches below zero to positive numbers, and starts are told apart to a 96th of a
        // beat.
        h = mix (h, (std::uint64_t) (((std::int64_t) note.pitch + 64) * 31) + wholeUnits (note.start * 96.0));
        h = mix (h, wholeUnits (note.length * 96.0));
        h = mix (h, wholeUnits (note.velocity * 255.0));
    }
    return h ^ wholeUnits (phrase.lengthBeats * 7.0);
}

juce::String rollLabel (int playMode, int arpPattern)
{
    if (playMode == playModeOff)
        return "Hold to play is off";
    // A mode outside the table takes the nearest name, so 7 reads "Chords". The pattern is held
    // within its own table in the same way.
    const int mode = juce::jlimit (0, 3, playMode);
    if (mode == 2)
        return juce::String ("Arp  /  ") + arpPatternNames[(size_t) juce::jlimit (0, 4, arpPattern)];
    return playModeNames[(size_t) mode];
}

MelodyRoll::MelodyRoll (TavrelAudioProcessor& owner) : processor (owner)
{
    setInterceptsMouseClicks (false, false);
}

void MelodyRoll::refresh()
{
    // Copied into a second buffer so that the phrase on show stays untouched until a change is
    // found.
    processor.copyMelodyPhrase (incoming);
    const auto newFingerprint = phraseFingerprint (incoming);

    const int playMode = processor.values.integer (ParamIds::playMode);
    const int pattern = processor.getArpPattern();
    // The label's inputs are compared on their own because the test further down sees only whether
    // hold to play is on. Going from Melody to Arp with an equal phrase would otherwise leave the
    // old label standing.
    if (playMode != seenPlayMode || pattern != seenArpPattern)
    {
        seenPlayMode = playMode;
        seenArpPattern = pattern;
        repaint();
    }

    const double nowPlayhead = processor.getMelodyPlayhead();
    const bool nowPlaying = nowPlayhead >= 0.0;
    const bool nowHoldToPlay = playMode != playModeOff;
    // Playhead moves of up to 0.01 beat are skipped, but the stored playhead is not updated then,
    // so small steps add up: with steps of 0.004 the third one repaints.
    if (newFingerprint == fingerprint && nowHoldToPlay == holdToPlay && nowPlaying == playing
        && ! (nowPlaying && std::abs (nowPlayhead - playhead) > 0.01))
        return;

    fingerprint = newFingerprint;
    phrase = incoming;
    playhead = nowPlayhead;
    playing = nowPlaying;
    holdToPlay = nowHoldToPlay;
    repaint();
}

void MelodyRoll::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 64));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    const double length = phrase.lengthBeats;
    // Past this point there is at least one note and a length that can be divided by. An empty
    // phrase leaves just the dark background, without captions.
    if (phrase.count == 0 || ! isDrawableLength (length))
        return;

    const float innerW = juce::jmax (w - 16.0f, 0.0f), innerH = juce::jmax (h - 16.0f, 0.0f);
    // Starting values beyond the expected pitches, so the first note replaces both.
    int lowest = 99, highest = -99;
    for (const auto& note : phrase)
    {
        lowest = std::min (lowest, note.pitch);
        highest = std::max (highest, note.pitch);
    }
    // The pitch span plus one, and an empty row above and below: pitches 0 to 7 make 10 rows.
    const float row = innerH / (float) (highest - lowest + 3);
    const auto rowTop = [&] (int pitch) { return 8.0f + innerH - (float) (pitch - lowest + 2) * row; };
    const auto xOf = [&] (double beats) { return 8.0f + (float) (beats / length) * innerW; };

    for (int i = 0; i <= (int) length; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i % 4 == 0 ? 0.14f : 0.05f));
        g.fillRect (xOf (i), 8.0f, 1.0f, innerH);
    }

    g.setColour (colours.accentSoft.withAlpha ((juce::uint8) 20));
    g.fillRect (8.0f, rowTop (0), innerW, row);

    // The playhead may run past the phrase and is wrapped into it: 18.5 in a phrase of 16 beats
    // gives 2.5. While stopped, -1 lies before any note starting at 0 or later and also hides the
    // playhead line.
    const double position = playing ? std::fmod (playhead, length) : -1.0;
    for (const auto& note : phrase)
    {
        const float x = xOf (note.start);
        const float y = rowTop (note.pitch) + 1.0f;
        // One pixel less than the true length leaves a gap between adjoining notes, and the
        // minimum of 3 keeps very short ones visible.
        const float width = juce::jmax ((float) (note.length / length) * innerW - 1.0f, 3.0f);
        const float noteHeight = juce::jmax (row - 2.0f, 2.0f);
        const float corner = juce::jmin (noteHeight * 0.5f, 3.0f);
        // Louder notes are more opaque. At velocity 1 the alpha is 1.0 with hold to play on and
        // 0.43 with it off.
        const float alpha = holdToPlay ? note.velocity * 0.45f + 0.55f : note.velocity * 0.45f * 0.4f + 0.25f;
        // The end is exclusive, so where one note ends as the next begins, only the next lights
        // up.
        const bool active = note.start <= position && position < note.start + note.length;
        if (active)
        {
            g.setColour (colours.accent.withAlpha ((juce::uint8) 89));
            g.fillRoundedRectangle (x - 2.0f, y - 2.0f, width + 4.0f, noteHeight + 4.0f, 3.0f);
        }
        const auto a = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
        g.setGradientFill ({ (active ? colours.accent : colours.accent2).withAlpha (a), x, 0.0f,
                             colours.accent.withAlpha (a), x + width, 0.0f, false });
        g.fillRoundedRectangle (x, y, width, noteHeight, corner);
    }

    if (position >= 0.0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
        g.fillRect (xOf (position), 8.0f, 1.5f, innerH);
    }

    const int labelHeight = juce::jmin (getHeight(), 18);
    const int labelWidth = juce::jmax (getWidth() - 20, 0);
    drawCaption (g, rollLabel (seenPlayMode, seenArpPattern), { 10, 0, labelWidth, labelHeight },
                 juce::Justification::centredLeft, colours.accentSoft.withAlpha ((juce::uint8) 178), 7.5f);
    if (holdToPlay && ! playing)
        drawCaption (g, "Hold a key", { 10, getHeight() - labelHeight, labelWidth, labelHeight },
                     juce::Justification::centredRight, colours.text.withAlpha ((juce::uint8) 115), 7.5f);
}

} // namespace tavrel
