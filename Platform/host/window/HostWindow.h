#ifndef HOSTWINDOW_H
#define HOSTWINDOW_H

// The window back end: the console's television and controller ports on
// this host, through SDL2. Each retrace the frame the console shows is
// converted and presented, scaled by the whole factor of window.scale
// (4:3 kept); the keyboard and game controllers feed the pads, and in the
// branch build the motion remotes on the same ports (a port the input
// script names in the frames it names keeps the script's state);
// controllers rumble with the pad's motor; keys press the reset button,
// open and close the disc cover and write captures; closing the window
// ends the run as the script's `quit` does, and so does Escape; F11 and
// Alt+Enter switch full screen on and off, and the window can be resized:
// the picture keeps its 4:3 shape at the largest size the window holds,
// centred between black bars. The title names the program and the scene.
// Built only when SDL2 is found.

#include "Capture.h"
#include "HostSettings.h"
#include "InputScript.h"
#include "PAD.h"
#include "SDKTypes.h"

#include <string>

// True when this build has the window back end.
bool HostWindowBuilt();

// Opens the window with the settings; false with the reason when it cannot
// (no SDL2 in the build, no display).
bool HostWindowOpen(const HostSettings& settings, std::string* why);
bool HostWindowIsOpen();
// Each retrace, after the input script has played its lines: pushes the
// injected events due, takes the window's events, writes the live pads,
// drives the rumble and presents the frame shown.
void HostWindowOnRetrace(u32 retraceCount);
// Closes the window and the controllers.
void HostWindowClose();
// The scene shown in the title ("game-dev - DE01"); null or empty for none.
void HostWindowSetScene(const char* scene);

namespace window_internal
{
// Where the window is on the screen and its size.
struct Geometry
{
    s32 x = 0;
    s32 y = 0;
    u32 width = 0;
    u32 height = 0;
    u32 scale = 0;
    bool fullScreen = false;
    std::string title;
};
Geometry GetGeometry();

// Where the 4:3 picture goes in a window of `width` x `height`: the
// largest such rectangle, centred.
struct PictureRect
{
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};
PictureRect FitPicture(u32 width, u32 height);

// ConvertFrame into the picture's rectangle of a window of `width` x
// `height`, the bars beside it black.
void ConvertFrameFitted(const CaptureFrame& frame, u8* dst, u32 pitch, u32 width, u32 height, u32 rShift, u32 gShift,
                        u32 bShift);

// Test hooks: presents `frame` in the open window now; resizes the window
// as a player dragging its edge does.
bool PresentFrame(const CaptureFrame& frame);
void Resize(u32 width, u32 height);

// The window's pixel at x, y as 0xRRGGBB as last presented; -1 outside it
// or without a window (a test hook).
long WindowPixel(u32 x, u32 y);

// What the window showed since it opened, as the report at close gives
// it: the fields the console's clock passed (on the real clock, those of
// real time), the retraces the back end saw, how many of them presented a
// new picture (one the video interface switched to since the last
// presentation) and how many of those differed from the picture before.
struct Counts
{
    u32 fields = 0;
    u32 retraces = 0;
    u32 presented = 0;
    u32 distinct = 0;
    double seconds = 0.0; // of real time
};
Counts GetCounts();

// The largest whole scale of 640 x 480 that fits a screen, at most
// `wanted` and at least 1.
u32 FitScale(u32 wanted, u32 screenWidth, u32 screenHeight);

// Converts a presented picture to 32-bit pixels of `width` x `height`
// (nearest sample; channel positions given by the shifts), rows `pitch`
// bytes apart.
void ConvertFrame(const CaptureFrame& frame, u8* dst, u32 pitch, u32 width, u32 height, u32 rShift, u32 gShift,
                  u32 bShift);

// One game controller's state in the pad's units.
struct ControllerState
{
    u16 buttons = 0;
    s8 stick[2] = {};
    s8 sub[2] = {};
    u8 trigger[2] = {};
};

// The status of one port: what the held keys give (when `keyboard` is
// true for this port) with the controller's state (null when none), as
// the pad reports it. Not connected when neither is there.
PADStatus ComposePad(const WindowKeyLayout& layout, const bool* keyDown, bool keyboard,
                     const ControllerState* controller);

// The motion remote of the branch build that a port's pad state plays:
// the remote with its stick attachment (kRemoteWithStick), the pad's
// buttons on the remote's buttons (the cross on its d-pad), the control
// stick as the attachment's stick and the C stick as the remote's tilt
// (x and z), each -1..1; a pad not connected is an empty port
// (kRemoteNone).
constexpr s32 kRemotePorts = 4;
constexpr s32 kRemoteNone = -1;
constexpr s32 kRemoteWithStick = 2;
InputScriptRemoteLine RemoteFromPad(const PADStatus& pad);

// A controller axis (-32768..32767, y down) in the pad's units (y up),
// and a trigger axis (0..32767) as 0..255.
s8 StickFromAxis(s32 v, bool flipY);
u8 TriggerFromAxis(s32 v);

// Adds an event to push at its retrace (as window.inject does; for tests).
void Inject(const WindowInjected& event);

// Test hooks: a virtual game controller of SDL's, plugged in while the
// window is open (it arrives at the next retrace); its id, or -1 when
// none can be made. Buttons and axes are numbered as SDL's game controller
// numbers them (buttons 0 A, 1 B, 2 X, 3 Y, 6 start, 9 and 10 the
// shoulders, 11-14 the cross up, down, left, right; axes 0-3 the sticks' x
// and y, y down, 4 and 5 the triggers).
s32 PlugVirtualController();
void SetVirtualButton(s32 id, u32 button, bool down);
void SetVirtualAxis(s32 id, u32 axis, s16 value);
void UnplugVirtualController(s32 id);
// The rumble a virtual controller was last asked for (low and high
// motors, 0 = still) and how many times it was asked.
struct VirtualRumble
{
    u16 low = 0;
    u16 high = 0;
    u32 requests = 0;
};
VirtualRumble GetVirtualRumble(s32 id);

// Presents `frame` in an offscreen window of the given scale (for the
// benchmark; opens a hidden window through SDL's dummy video driver, which
// keeps the window's pixels in memory, on the first call). False when SDL2 is not in the build or no
// such window can be made.
bool PresentOffscreen(const CaptureFrame& frame, u32 scale);
} // namespace window_internal

#endif
