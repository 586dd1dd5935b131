#pragma once

// What the views' frame timers poll besides the snapshot's version: a fingerprint of
// everything shown that the version does not cover (parameters a host moves, the chess
// clocks, the online chat), the online chat bubbles, and a repaint of a whole tree.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace tavrel
{

class TavrelAudioProcessor;

// Whether a snapshot just copied brings nothing the board has not shown: the same version
// as before the copy, and the board's ply, status and side to move. Such a frame skips the
// snapshot's hand-out and looks only at the fingerprint.
bool isQuietSnapshot (int versionBefore, const UiSnapshot& shownOnBoard, const UiSnapshot& copied) noexcept;

// A hash of every parameter's value, the snapshot's patch, game state, flags and texts,
// the processor's instrument mask and the visible chat bubbles (so their fade runs).
// Compared only with its previous value in the same process.
std::uint64_t computeUiFingerprint (TavrelAudioProcessor&, const UiSnapshot&);

// Whether the newest chat line of a side (1 the user's, 0 the opponent's) is still shown
// as a bubble, with its text, its age and how long it stays (4.5 s + 0.06 s a character,
// within 6..12 s). Bubbles show during an online game and after it until a new one.
bool chatBubbleState (TavrelAudioProcessor&, int side, juce::String& text, float& ageSeconds, float& durationSeconds);

// How long a chat line of `characters` stays.
float chatBubbleSeconds (int characters) noexcept;

// Seconds from a millisecond-counter stamp to `now`, as a signed difference: a stamp
// taken just after `now` reads as a small negative age, not as 49 days.
double secondsSinceStamp (juce::uint32 stampMs, juce::uint32 nowMs) noexcept;

// Repaints the component and every descendant.
void repaintTree (juce::Component&);

} // namespace tavrel
