#include "processor/game/online_rules.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

void TavrelAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // A "category" from the host selects that one instrument, or all for "Auto", unless
    // it is the host echoing what the instrument bar itself just set.
    if (parameterId == ParamIds::category && ! published.settingCategoryFromMask.load())
    {
        const int chosen = std::isfinite (newValue) ? juce::roundToInt (newValue) : 0;
        const std::uint64_t bit = chosen >= 1 && chosen <= numArchetypes ? 1ull << (chosen - 1) : 0;
        const auto sinceMask = juce::Time::getMillisecondCounter() - (juce::uint32) published.categoryMaskTime.load();
        if (chosen != published.categoryFromMask.load() || sinceMask > 2999)
            published.categoryMask = bit;
    }

    // The side starts a new game, which brings its own sound; the clock is no input of
    // the sound. Every other parameter heard here is one.
    if (parameterId == ParamIds::playAs)
    {
        requests.newGameRequest = true;
    }
    else if (parameterId == ParamIds::clock)
    {
        requests.clockResetRequest = true;
    }
    else
    {
        if (parameterId == ParamIds::lock)
        {
            published.lockedUntilMove = false;
            // While a rated game runs or was lost the sound cannot be locked.
            if (newValue > 0.5f && ! mayLockSound (getRatedLock()))
                requests.unlockRequest = true;
        }
        requests.soundChangeRequest = true;
    }
    requestUpdate();
}

void TavrelAudioProcessor::passOnUpdateRequests()
{
    if (requests.updateRequest.exchange (false))
        triggerAsyncUpdate();
}

void TavrelAudioProcessor::handleAsyncUpdate()
{
    writeSafetyLog();

    if (requests.unlockRequest.exchange (false))
        values.setFromProcessor (ParamIds::lock, 0.0f);

    fromAudio.midiCcFifo.drain ([this] (const MidiCcEvent& event) { handleMidiCcEvent (event); });

    if (requests.newGameRequest.exchange (false))
    {
        if (published.onlineGame.load() || published.onlineGameOnBoard.load())
        {
            holdOnlineSide();
        }
        else
        {
            // The new game derives the sound from the parameters as they are now.
            requests.soundChangeRequest = false;
            newGame();
            return;
        }
    }

    if (fromAudio.timeLost.exchange (false))
        endGameOnTime();

    if (requests.clockResetRequest.exchange (false))
        resetChessClock();

    // Controller messages, clock events and guard trips come here too; only a changed
    // input of the sound derives it anew.
    if (requests.soundChangeRequest.exchange (false))
    {
        const ProcessorLock::ScopedLockType held (lock);
        derivePatch();
        locked.genesBefore = locked.genesNow;
        ++published.uiVersion;
    }
}

void TavrelAudioProcessor::holdOnlineSide()
{
    // The side belongs to the online game on the board: a change from the host, a
    // controller or an undo goes back, and the notice line says why.
    const int side = published.onlineSide.load();
    const float value = side == white ? 0.0f : 1.0f;
    if (values.integer (ParamIds::playAs) == (int) value)
        return;
    values.setFromProcessor (ParamIds::playAs, value);
    requests.newGameRequest = false;
    postNotice (onlineSideText (side));
}

void TavrelAudioProcessor::endGameOnTime()
{
    const ProcessorLock::ScopedLockType held (lock);
    // A clock that has been reset since it ran out (a take-back, a new game) lost nothing.
    const auto& clock = fromAudio.chessClock;
    if (locked.status != ongoing || clock.resetPending() || ! (clock.length() > 0.0) || published.onlineGameOnBoard.load())
        return;
    // The side whose clock is empty lost, even when its move came in since.
    const auto ranOut = [&clock] (int side) { return clock.timeLeft (side) <= 0.0; };
    const int mover = locked.position.sideToMove;
    const int loser = ranOut (mover) ? mover : (ranOut (-mover) ? -mover : 0);
    if (loser == 0)
        return;
    locked.status = lostOnTime;
    locked.timeLossSide = loser;
    ++published.gameVersion;
    publishGameState();
    ++published.uiVersion;
}

} // namespace tavrel
