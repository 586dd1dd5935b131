#pragma once

// The save lock of a rated online game and what it allows. While a rated game runs its
// sounds cannot be kept (the winner keeps them); a lost one's sounds go to the winner
// when the next game starts. Everyone who asks what the lock allows asks these questions;
// rated_lock.cpp answers them and makes every change of the lock.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tavrel
{

enum RatedLock : std::int32_t
{
    noRatedLock = 0,
    ratedGameRunning = 1,
    ratedGameLost = 2   // its sounds go to the winner
};

// Saving the sound: a preset, a favourite.
bool maySaveSounds (RatedLock) noexcept;

// Exporting audio or MIDI of the game or its sounds.
bool mayExport (RatedLock) noexcept;

// Turning "lock" on, which would keep the sound past the game.
bool mayLockSound (RatedLock) noexcept;

// Taking back a move: the rated game's moves stand until its lock is gone.
bool mayTakeBack (RatedLock) noexcept;

// A project saved under the lock comes back with a lost game's lock: the rated game
// cannot go on there.
bool restoresAsLost (RatedLock) noexcept;

// Why the lock refuses, in words for the user; empty when no lock holds.
juce::String ratedLockMessage (RatedLock);

} // namespace tavrel
