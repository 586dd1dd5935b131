#pragma once

// Keys typed into a window of the test display as the display delivers them: the
// framework learns from these events which keys are down, which a key press made up in
// the program cannot tell it. Apart from the other sources because Xlib's header and the
// framework's names clash.

namespace tavrel::test
{

// Presses (down) or lets go of the key of an X key symbol (for example 'a') in the native
// window `window` (a window handle, as a peer's getNativeHandle gives it). Each event is
// stamped a millisecond after the one before, so a release is never taken for the key
// repeating.
void sendNativeKey (void* window, unsigned long keySymbol, bool down);

} // namespace tavrel::test
