#pragma once

// The full view's popup menus, built apart from showing them so that what each offers
// can be read item by item, and the texts its buttons take from the parameters.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

// The main menu's items (6 and 7 are not used).
enum MainMenuItem
{
    loadPositionItem = 1,
    copyPositionItem = 2,
    exportGameItem = 3,
    openPresetsFolderItem = 4,
    resetSoundEditsItem = 5,
    togglePanelsItem = 8,
    compactViewItem = 9,
    themeItem = 10,
    playOnlineItem = 11
};

// "Show sound panels" while they are hidden, else "Hide sound panels".
juce::PopupMenu buildMainMenu (bool panelsCollapsed);

// "Chess clock": items 100 "No clock" to 104 "64 bars each", the clock's choice ticked.
inline constexpr int firstClockItem = 100;
juce::PopupMenu buildClockMenu (int clockChoice);

// The "Clock" button's text for the clock's choice (held within 0..4).
juce::String clockButtonText (int clockChoice);

// "A / B": 1 "Copy A to B", 2 "Copy B to A".
juce::PopupMenu buildAbMenu();

// "Lock to scale": item 1 turns the lock on or off; the submenus "Key (your project's
// key)" (items 100..112) and "Scale" (200..206) tick the parameters' choices.
inline constexpr int scaleLockItem = 1, firstKeyItem = 100, firstScaleItem = 200;
juce::PopupMenu buildKeyScaleMenu (bool snapOn, int root, int scale);

// What a choice of that menu does: the lock toggled, or a key or scale picked, which
// turns the lock on. Nothing for 0 (dismissed).
void applyKeyScaleChoice (TavrelAudioProcessor&, int item);

// The key and scale menu at a control, acting on the processor's parameters.
void showKeyScaleMenu (juce::Component& target, TavrelAudioProcessor&);

// The scale lock's caption: "Scale locked" / "Locked to A minor" while it is on,
// "Lock to scale" / "Lock to scale: A minor" while it is off.
juce::String scaleLockLabel (bool snapOn, const juce::String& keyText, bool shortForm);

// A parameter set in its own units, through its range, as one whole gesture so a host
// recording automation hears it; nothing for an unknown ID.
void setParameterValue (TavrelAudioProcessor&, const juce::String& id, float value);

} // namespace tavrel
