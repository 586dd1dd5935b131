#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

void TavrelAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // A "category" from the host selects that one instrument, or all for "Auto", unless
    // it is the host echoing what the instrument bar itself just set.
    if (parameterId == ParamIds::category && ! settingCategoryFromMask.load())
    {
        const int chosen = std::isfinite (newValue) ? juce::roundToInt (newValue) : 0;
        const std::uint64_t bit = chosen >= 1 && chosen <= numArchetypes ? 1ull << (chosen - 1) : 0;
        const auto sinceMask = juce::Time::getMillisecondCounter() - (juce::uint32) categoryMaskTime.load();
        if (chosen != categoryFromMask.load() || sinceMask > 2999)
            categoryMask = bit;
    }

    // The side starts a new game, which brings its own sound; the clock is no input of
    // the sound. Every other parameter heard here is one.
    if (parameterId == ParamIds::playAs)
    {
        newGameRequest = true;
    }
    else if (parameterId == ParamIds::clock)
    {
        clockResetRequest = true;
    }
    else
    {
        if (parameterId == ParamIds::lock)
        {
            lockedUntilMove = false;
            // While a rated game runs or was lost the sound cannot be locked.
            if (newValue > 0.5f && ratedLock.load() != 0)
                unlockRequest = true;
        }
        soundChangeRequest = true;
    }
    requestUpdate();
}

void TavrelAudioProcessor::passOnUpdateRequests()
{
    if (updateRequest.exchange (false))
        triggerAsyncUpdate();
}

void TavrelAudioProcessor::handleAsyncUpdate()
{
    writeSafetyLog();

    if (unlockRequest.exchange (false))
        values.setFromProcessor (ParamIds::lock, 0.0f);

    midiCcFifo.drain ([this] (const MidiCcEvent& event) { handleMidiCcEvent (event); });

    if (newGameRequest.exchange (false))
    {
        // The new game derives the sound from the parameters as they are now.
        if (! onlineGame.load())
            soundChangeRequest = false;
        newGame();
        return;
    }

    if (timeLost.exchange (false))
        endGameOnTime();

    if (clockResetRequest.exchange (false))
        resetChessClock();

    // Controller messages, clock events and guard trips come here too; only a changed
    // input of the sound derives it anew.
    if (soundChangeRequest.exchange (false))
    {
        const juce::SpinLock::ScopedLockType held (lock);
        derivePatch();
        genesBefore = genesNow;
        ++uiVersion;
    }
}

void TavrelAudioProcessor::endGameOnTime()
{
    const juce::SpinLock::ScopedLockType held (lock);
    if (status != ongoing)
        return;
    // The side whose clock is empty lost, even when its move came in since.
    const auto ranOut = [this] (int side) { return clockLeft[side == white ? 0 : 1].load() <= 0.0; };
    const int mover = position.sideToMove;
    const int loser = ranOut (mover) ? mover : (ranOut (-mover) ? -mover : 0);
    if (loser == 0)
        return;
    status = lostOnTime;
    timeLossSide = loser;
    ++gameVersion;
    publishGameState();
    ++uiVersion;
}

} // namespace tavrel
