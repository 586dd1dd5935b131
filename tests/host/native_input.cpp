/*
 * Sends synthetic mouse and key events to X windows with XSendEvent. Each entry point opens a
 * display connection of its own, gives up when there is none, and leaves it to the connection's
 * destructor to flush the requests and close. A click walks down the window tree to its target,
 * while keys go to a window chosen among the root's children; nothing is kept between calls.
 */
#include "tests/host/native_input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavrel::test
{

namespace
{
struct Connection
{
    Display* display = XOpenDisplay (nullptr);
    ~Connection()
    {
        if (display != nullptr)
        {
            // Waits until the server has processed what the call sent; False keeps queued events.
            XSync (display, False);
            XCloseDisplay (display);
        }
    }
};

void sendButton (Display* display, Window window, int x, int y, int type)
{
    XEvent event {};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow (display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    // X reports the buttons as they were just before the event: none for the press, button 1 held
    // for the release.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
}

void sendKey (Display* display, Window window, unsigned long keySymbol, int type)
{
    XEvent event {};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow (display);
    event.xkey.keycode = XKeysymToKeycode (display, (KeySym) keySymbol);
    event.xkey.same_screen = True;
    XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}
} // namespace

void waitForTheDisplay()
{
    Connection connection;
    if (connection.display != nullptr)
        XSync (connection.display, False);
}

void clickNativeWindow (void* hostWindow, int x, int y)
{
    Connection connection;
    if (connection.display == nullptr)
        return;
    auto* display = connection.display;
    auto window = (Window) hostWindow;
    // Down to the innermost window under the point.
    for (;;)
    {
        Window child = 0, unused = 0;
        int childX = 0, childY = 0;
        // Translating a window onto itself leaves the point as it is; the call is made for
        // `child`, the mapped child under the point, or 0.
        XTranslateCoordinates (display, window, window, x, y, &childX, &childY, &child);
        if (child == 0)
            break;
        // The point moves into the child's coordinates: with the child at (10, 20), (50, 60)
        // becomes (40, 40).
        XTranslateCoordinates (display, window, child, x, y, &childX, &childY, &unused);
        window = child;
        x = childX;
        y = childY;
    }
    sendButton (display, window, x, y, ButtonPress);
    sendButton (display, window, x, y, ButtonRelease);
}

bool typeIntoNewestMenu (const unsigned long* keySymbols, int count)
{
    Connection connection;
    if (connection.display == nullptr)
        return false;
    auto* display = connection.display;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &childCount) == 0)
        return false;
    Window menu = 0;
    for (unsigned int i = 0; i < childCount; ++i)   // bottom to top: the last one found is the newest
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && attributes.override_redirect)
            menu = children[i];
    }
    if (children != nullptr)
        XFree (children);
    if (menu == 0)
        return false;
    // `menu` is fixed before the first key, so a submenu opened on the way is not addressed.
    for (int i = 0; i < count; ++i)
    {
        sendKey (display, menu, keySymbols[i], KeyPress);
        sendKey (display, menu, keySymbols[i], KeyRelease);
    }
    return true;
}

} // namespace tavrel::test
