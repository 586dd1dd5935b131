#pragma once

// What the full and the compact view decide alike about the game's buttons: pure
// functions of the game's state, so that both views show one answer and tests can
// table it.

#include "processor/game/rated_lock.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

struct UiSnapshot;

// Whether a button takes clicks, and its tooltip (which says why not when it does not).
struct ButtonState
{
    bool enabled = true;
    juce::String tooltip;

    bool operator== (const ButtonState&) const = default;
};

// "Take back": only against the engine (`onlineGame`: an online game is on the board,
// running or ended), and not while a rated game holds the sounds.
ButtonState takeBackButtonState (bool onlineGame, RatedLock ratedLock);

// "New game": not while an online game runs, which ends by its result or in the online
// panel; the button then rests, as the same action learned on a controller does.
ButtonState newGameButtonState (bool online);

// "Hint": the engine helps only against itself (`onlineGame`: an online game is on the
// board, running or ended).
ButtonState hintButtonState (bool onlineGame);

// The "Play as" switch: not while an online game is on the board (running or ended), whose
// side the user plays there (`onlineSide`) until the board makes way for another game.
ButtonState playAsSwitchState (bool onlineGame, int onlineSide);

// The chess clock's controls ("Clock", the Settings page's tiles): not while an online game
// is on the board, whose time the server keeps.
ButtonState clockControlState (bool onlineGame);

// The computer's strength: not while a person is the opponent (`online`: an online game
// runs); a stray click must not move it.
ButtonState strengthSliderState (bool online);

// The tooltip of a button that keeps a sound: its own text, or while a rated game
// holds the sounds, the reason they cannot be kept.
juce::String ratedLockTooltip (RatedLock ratedLock, const juce::String& unlockedTooltip);

// Any control with a tooltip: a button, a switch, a slider, a grid of tiles.
template <typename Control>
void applyButtonState (Control& control, const ButtonState& state)
{
    control.setEnabled (state.enabled);
    control.setTooltip (state.tooltip);
}

// The name the header shows for the sound: the preset's while the sound goes by it (a
// preset or stored sound loaded, or the sound just saved), else the sound's own.
juce::String shownSoundName (const UiSnapshot&);

} // namespace tavrel
