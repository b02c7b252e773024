#ifndef WINDOWKEYS_H
#define WINDOWKEYS_H

// The keyboard of the window back end: what each key does (the pad's
// buttons and sticks, and the console's reset button, disc cover and a
// capture) and the window's own keys (quit, full screen), the key names the settings use, and the key events a test can
// have pushed through the window's event queue. Keys are named by their
// position on a US keyboard (the window library's scancodes, which are the
// USB usage numbers), so a layout does not move them. No window library is
// needed here: the settings reader uses this in every build.

#include "SDKTypes.h"

#include <string>
#include <vector>

// What a key can do. The stick keys push the stick to its full throw.
enum class WindowControl : u8
{
    A,
    B,
    X,
    Y,
    Z,
    L,
    R,
    Start,
    Up, // the cross key
    Down,
    Left,
    Right,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    CStickUp,
    CStickDown,
    CStickLeft,
    CStickRight,
    Reset,      // the console's reset button, held while the key is
    Cover,      // opens the disc cover, or closes it when open
    Capture,    // writes the frame shown as a capture
    Quit,       // ends the run, as closing the window does
    FullScreen, // switches full screen on and off (so does Alt+Enter)
    Count
};
constexpr u32 kWindowControlCount = u32(WindowControl::Count);

// A key's scancode; 0 = no key.
typedef u16 WindowKey;

// The control's name in the settings ("a", "start", "stick_up", "reset"...,
// matched without regard to case); null for Count.
const char* WindowControlName(WindowControl control);
// The control named `name`, or false.
bool WindowControlFromName(const std::string& name, WindowControl* out);

// The key named `name` (case-insensitive: "X", "Return", "Up", "F9",
// "LShift", "KP5"...); 0 when no key has that name.
WindowKey WindowKeyFromName(const std::string& name);
// The name of a key, or "?" for one without a name here.
const char* WindowKeyName(WindowKey key);

// The default layout: control -> key.
WindowKey WindowDefaultKey(WindowControl control);

// The key layout: the defaults with the settings' replacements.
struct WindowKeyLayout
{
    WindowKey keys[kWindowControlCount];
    WindowKeyLayout()
    {
        for (u32 i = 0; i < kWindowControlCount; i++)
        {
            keys[i] = WindowDefaultKey(WindowControl(i));
        }
    }
};

// Full throw of a stick pushed by a key (the pad's raw units).
constexpr s8 kWindowStickThrow = 100;

// A window event pushed at a retrace, for tests (setting window.inject).
struct WindowInjected
{
    enum Kind : u8
    {
        KeyDown,
        KeyUp,
        Close
    };
    u32 frame = 0;
    Kind kind = KeyDown;
    WindowKey key = 0;
};
constexpr size_t kWindowInjectMax = 256;

// Parses "FRAME:down:KEY FRAME:up:KEY FRAME:close ..." (separated by
// spaces); false with `why` on the first bad item (nothing kept then).
bool WindowParseInjected(const std::string& text, std::vector<WindowInjected>* out, std::string* why);

#endif
