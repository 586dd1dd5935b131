// The rated lock: while a rated online game runs the sounds cannot be saved, and a lost
// one's sounds go to the winner when the next game starts. What the lock allows is
// answered here, and every change of the lock is made here; the online client only says
// how the game ended.

#include "processor/game/rated_lock.h"

#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // Only the lock of a rated game that still runs takes an outcome: one already
    // decided (or released meanwhile) stays as it is.
    bool settleRunningRatedGame (std::atomic<std::int32_t>& ratedLock, RatedLock outcome)
    {
        auto running = (std::int32_t) ratedGameRunning;
        return ratedLock.compare_exchange_strong (running, outcome);
    }
}

void TavrelAudioProcessor::releaseRatedLock()
{
    if (published.ratedLock.load() == noRatedLock || published.onlineGame.load())
        return;
    // A lost rated game's sounds go to the winner: this game's list, both slots and the
    // morph target. So do those of a rated game whose end the server has not told yet (the
    // user left it, and the server has not confirmed the leave): a new game must not keep
    // the sounds of a game the user walked out of.
    if (published.ratedLock.load() != noRatedLock)
    {
        locked.gameSounds.clear();
        for (auto& slot : locked.abSlots)
            slot.valid = false;
        dropMorphTarget();
    }
    published.ratedLock = noRatedLock;
}

void TavrelAudioProcessor::takeRatedLock (bool rated)
{
    published.ratedLock = rated ? ratedGameRunning : noRatedLock;
}

void TavrelAudioProcessor::restoreRatedLock (bool lost)
{
    published.ratedLock = lost ? ratedGameLost : noRatedLock;
}

RatedLock TavrelAudioProcessor::getRatedLock() const
{
    return (RatedLock) published.ratedLock.load();
}

void TavrelAudioProcessor::updateRatedLock (bool rated, int result)
{
    if (rated && settleRunningRatedGame (published.ratedLock, result < 0 ? ratedGameLost : noRatedLock))
        ++published.uiVersion;
}

void TavrelAudioProcessor::callOffRatedGame()
{
    if (settleRunningRatedGame (published.ratedLock, noRatedLock))
        ++published.uiVersion;
}

bool maySaveSounds (RatedLock lock) noexcept
{
    return lock == noRatedLock;
}

bool mayExport (RatedLock lock) noexcept
{
    return lock == noRatedLock;
}

bool mayLockSound (RatedLock lock) noexcept
{
    return lock == noRatedLock;
}

bool mayTakeBack (RatedLock lock) noexcept
{
    return lock == noRatedLock;
}

bool restoresAsLost (RatedLock lock) noexcept
{
    return lock != noRatedLock;
}

juce::String ratedLockMessage (RatedLock lock)
{
    switch (lock)
    {
        case ratedGameRunning: return "Rated game: sounds can't be saved until it's over - the winner keeps them";
        case ratedGameLost: return "You lost this rated game, so its sounds go to the winner. Start a new game to save sounds again";
        case noRatedLock: break;
    }
    return {};
}

} // namespace tavrel
