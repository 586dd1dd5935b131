#pragma once

// What the views ask of the processor besides its public operations (the moves, the
// sounds, the presets, the snapshot): the requests they may make and the values published
// for them that they may read. Each call takes the lock or the hand-off it needs itself,
// so no view touches the processor's state; the thread of each call is stated.

#include "processor/game/rated_lock.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tavrel
{

class ChessClock;
class SpectrumMeter;
struct PhraseBuffer;
struct RenderStates;

class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // ---------------------------------------------------------------- the window's settings
    // Kept with the plug-in's state for the next window. Message thread.
    virtual float getUiScale() const = 0;
    virtual void setUiScale (float scale) = 0;
    virtual bool isCompactView() const = 0;
    virtual void setCompactView (bool compact) = 0;
    virtual bool isCollapsedView() const = 0;
    virtual void setCollapsedView (bool collapsed) = 0;

    // ---------------------------------------------------------------- playing from the window
    // Handed to the audio thread, which takes them at its next block. Message thread.
    // Fades out every sounding note.
    virtual void requestTailOff() = 0;
    // The on-screen wheels: pitch -1..1 (x 2 semitones), modulation 0..1.
    virtual void setScreenPitchWheel (float value) = 0;
    virtual void setScreenModWheel (float value) = 0;

    // ---------------------------------------------------------------- MIDI learn
    // A copy of the controllers mapped (controller, parameter ID or "action:" name), lowest
    // controller first. Message thread; takes the lock.
    virtual std::vector<std::pair<int, juce::String>> getMidiMappings() = 0;
    // Forgets every mapping, and the views redraw. Message thread; takes the lock.
    virtual void clearMidiMap() = 0;

    // ---------------------------------------------------------------- the notice line
    // A view showed the failure posted as this notice (the snapshot's unshown failure): it
    // is no longer kept for the next view. Message thread; takes the lock.
    virtual void failureShown (int noticeSerial) = 0;

    // ---------------------------------------------------------------- the game and the sound
    // Moves on with every change the views must see: a new snapshot is due. Any thread.
    virtual int getUiVersion() const = 0;
    // Moves on whenever the game is reset, taken back or lost on time. Any thread.
    virtual int getGameVersion() const = 0;
    // The save lock of a rated game; what it allows is asked of rated_lock.h. Any thread.
    virtual RatedLock getRatedLock() const = 0;
    // The instruments the board may pick (bit i = archetype i; 0 = all). Any thread.
    virtual std::uint64_t getCategoryMask() const = 0;
    // The arpeggio pattern the melody phrase chose. Any thread.
    virtual int getArpPattern() const = 0;
    // Copies the melody phrase as last built. Message thread; takes the lock.
    virtual void copyMelodyPhrase (PhraseBuffer& out) = 0;

    // ---------------------------------------------------------------- the audio thread's
    // Published by the audio thread at every block; read without a lock from any thread.
    virtual const SpectrumMeter& getSpectrum() const = 0;
    virtual const ChessClock& getChessClock() const = 0;
    // The share of a block's time its processing took, 0..1 and above when late.
    virtual float getCpuLoad() const = 0;
    // Where the held melody phrase plays, in beats; below 0 while none plays.
    virtual double getMelodyPlayhead() const = 0;
    // Where the loop plays, in beats.
    virtual double getLoopPosition() const = 0;
    // The rhythm step the loop is at.
    virtual int getRhythmStep() const = 0;
    // The note events captured since construction (a note on and its off are two).
    virtual std::uint32_t getCapturedEvents() const = 0;

    // ---------------------------------------------------------------- the offline renders
    // How the game and loop renders stand. Any thread.
    virtual const RenderStates& getRenderStates() const = 0;
};

} // namespace tavrel
