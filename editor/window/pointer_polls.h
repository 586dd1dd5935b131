#pragma once

// What the framework polls the pointer for, and when it needs to. A tooltip window asks
// eight times a second which component the pointer rests on; the desktop asks the display
// ten times a second where the pointer is, to pass its global mouse listeners (a tooltip
// window, every text field) the moves it makes outside every window. Neither tells a
// thing while the pointer is away from the view, yet each woke an open window once more
// for every poll, beside its refreshes: so a view keeps its tooltip window only while the
// pointer is over it, and the desktop's poll rests meanwhile unless a menu or a dialog
// is up (a menu follows the pointer outside its own window).

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tavrel
{

// The desktop's poll of the pointer: a timer the framework keeps as a private base of the
// desktop, which only a cast reaches (as the on-screen keyboard's own poll).
juce::Timer& desktopPointerPoll() noexcept;

// Called with every refresh of a view that shows: its tooltip window comes with the
// pointer and goes with it, and the desktop's poll stops while the pointer is away.
void followPointer (juce::Component& view, std::optional<juce::TooltipWindow>& tooltips);

} // namespace tavrel
