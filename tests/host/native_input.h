#pragma once

// Clicks and key presses sent to the plug-in's own windows on the X display. The plug-in
// draws with its own copy of the framework, which the host cannot call into: like a
// user, the test reaches it only through the display.

namespace tavrel::test
{

// A left click at a point of the window `hostWindow` (a native X window handle), given
// to the deepest window under that point: the plug-in's view embedded in the host's.
void clickNativeWindow (void* hostWindow, int x, int y);

// Presses and releases the keys of X key symbols on the newest menu the display shows
// (a mapped window that bypasses the window manager); false when none is shown.
bool typeIntoNewestMenu (const unsigned long* keySymbols, int count);

// Returns once the display has carried out every request made so far by any of its
// clients, the host's and the plug-in's windows among them, so that the events they cause
// are on their way to the host.
void waitForTheDisplay();

} // namespace tavrel::test
