/*
 * Decides from plain facts about the game what its controls allow and say, and which name the
 * header shows for the sound. Each function works only from its arguments and keeps nothing
 * between calls, so the same state gives the same answer in every view; a ButtonState then reaches
 * its control through applyButtonState.
 */
#include "editor/window/view_logic.h"

#include "processor/game/online_rules.h"
#include "processor/game/rated_lock.h"
#include "processor/snapshot/ui_snapshot.h"

namespace tavrel
{

ButtonState takeBackButtonState (bool onlineGame, RatedLock ratedLock)
{
    // Asked before the lock, so an online game gives its own reason even while the lock would
    // refuse as well.
    if (onlineGame)
        return { false, "No take backs against a person" };
    if (! mayTakeBack (ratedLock))
        return { false, "No take backs after losing a rated game" };
    return { true, "Undo your last move" };
}

ButtonState newGameButtonState (bool online)
{
    if (online)
        return { false, "No new game while you play online: resign or finish this one first" };
    // The empty tooltip matters: applyButtonState sets it, which wipes the refusal shown before.
    return { true, {} };
}

ButtonState hintButtonState (bool onlineGame)
{
    if (onlineGame)
        return { false, "No engine help against a person" };
    return { true, "Show the engine's suggestion" };
}

ButtonState playAsSwitchState (bool onlineGame, int onlineSide)
{
    if (onlineGame)
        return { false, onlineSideText (onlineSide) };
    return { true, {} };
}

ButtonState clockControlState (bool onlineGame)
{
    if (onlineGame)
        return { false, "No chess clock of your own online: the server keeps this game's time" };
    return { true, "Chess clock in bars of your project tempo" };
}

ButtonState strengthSliderState (bool online)
{
    if (online)
        return { false, "No computer to set the strength of: you're playing a person" };
    return { true, {} };
}

juce::String ratedLockTooltip (RatedLock ratedLock, const juce::String& unlockedTooltip)
{
    return maySaveSounds (ratedLock) ? unlockedTooltip : ratedLockMessage (ratedLock);
}



juce::String shownSoundName (const UiSnapshot& snapshot)
{
    // Both conditions must hold: a sound marked as named by its preset still shows its own name
    // when the preset's is empty.
    return snapshot.namedByPreset && snapshot.presetName.isNotEmpty() ? snapshot.presetName : snapshot.soundName;
}

} // namespace tavrel
