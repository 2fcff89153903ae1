/*
 * Holds a single X display connection that every function here shares. connect opens it the first
 * time and keeps it for the rest of the process. The other functions use that pointer directly, so
 * they need a successful connect first. Every fake event is followed by sync, so the server has
 * handled it before the call returns.
 */
#include "tests/support/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace subkarn::test::xinput
{
namespace
{
Display* display = nullptr;
}

bool connect()
{
    // Repeated calls reuse the open connection.
    if (display != nullptr)
        return true;

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        // Closing and clearing the pointer lets a later connect try again.
        XCloseDisplay (display);
        display = nullptr;
        return false;
    }
    return true;
}

void moveTo (int screenX, int screenY)
{
    // Screen -1 means the screen the pointer is currently on.
    XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
    sync();
}

void button (int number, bool down)
{
    XTestFakeButtonEvent (display, static_cast<unsigned int> (number), down ? True : False, CurrentTime);
    sync();
}

void key (const char* keysym, bool down)
{
    const auto code = XKeysymToKeycode (display, XStringToKeysym (keysym));
    // A keysym with no key in the current map gives keycode 0, so nothing is sent, though the sync
    // still runs.
    if (code != 0)
        XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
    sync();
}

void sync()
{
    XSync (display, False);
}
} // namespace subkarn::test::xinput
