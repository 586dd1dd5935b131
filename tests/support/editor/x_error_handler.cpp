// A test program is no full application, so the framework leaves Xlib's own error
// handler in place, and that one ends the program on the first error. Without a window
// manager (the test display has none) showing a window raises such errors, harmless
// ones, so the tests answer X errors themselves. Apart from the other sources because
// Xlib's header and the framework's names clash.

#include <X11/Xlib.h>

namespace
{

int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

const auto previousHandler = XSetErrorHandler (ignoreXError);

} // namespace
