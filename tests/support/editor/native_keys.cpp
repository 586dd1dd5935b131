/*
 * Sends one synthetic key event through a display connection opened and closed within the call;
 * with no display, it returns silently.
 */
#include "tests/support/editor/native_keys.h"

#include <X11/Xlib.h>

namespace tavrel::test
{

void sendNativeKey (void* nativeWindow, unsigned long keySymbol, bool down)
{
    // Shared by all calls, so a first press carries 2 and its release 3.
    static Time stamp = 1;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    const auto window = (Window) nativeWindow;
    XEvent event {};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow (display);
    event.xkey.time = ++stamp;
    event.xkey.keycode = XKeysymToKeycode (display, (KeySym) keySymbol);
    event.xkey.same_screen = True;
    XSendEvent (display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    // Waits until the server has processed the send, before the connection closes.
    XSync (display, False);
    XCloseDisplay (display);
}

} // namespace tavrel::test
