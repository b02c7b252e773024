// The window back end (SDL2): presentation, keyboard and controllers,
// rumble, the audio device, the console keys and closing. Without SDL2 in the build only the
// conversions are here and no window opens.

#include "HostWindow.h"
#include "AIOutput.h"
#include "AX.h"
#include "Capture.h"
#include "DVD.h"
#include "DVDInternal.h"
#include "FrameDigest.h"
#include "HostMain.h"
#include "InputScript.h"
#include "OSReport.h"
#include "OSSched.h"
#include "PADInternal.h"
#include "VIInternal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef GAME_HAVE_SDL2
#include <SDL.h>
#endif

namespace
{
// The window's size at scale 1. FitPicture's 4:3 shape matches it.
constexpr u32 kBaseWidth = 640;
constexpr u32 kBaseHeight = 480;
// Size of the key state table. PumpEvents drops scancodes from here on, and ComposePad checks a
// layout's key against it before indexing.
constexpr u32 kKeyCount = 512;
// A trigger pressed this far (of 255) clicks its button, as at the end of
// the console trigger's travel.
constexpr u8 kTriggerClick = 217;
} // namespace

namespace window_internal
{
// Steps the wanted scale down until the window fits the screen in both directions. On 1920x1080 a
// wanted 4 (2560x1920) and then 3 (1920x1440) are too large, so 2 (1280x960) is returned. The
// result is at least 1: 0 is raised to 1, and a screen smaller than 640x480 still gets 1.
u32 FitScale(u32 wanted, u32 screenWidth, u32 screenHeight)
{
    u32 scale = std::max(wanted, 1u);
    while (scale > 1 && (kBaseWidth * scale > screenWidth || kBaseHeight * scale > screenHeight))
    {
        scale--;
    }
    return scale;
}

// Scales a packed RGB picture to width x height pixels of 4 bytes by taking the nearest source
// pixel up and to the left. `pitch` is the byte distance between rows of dst and may be larger
// than width * 4. The shifts place the colours in the 32-bit pixel; bits outside them stay 0.
void ConvertFrame(const CaptureFrame& frame, u8* dst, u32 pitch, u32 width, u32 height, u32 rShift, u32 gShift,
                  u32 bShift)
{
    // An empty or short picture is drawn black, so the reads below stay inside frame.rgb and
    // frame.width is not 0.
    if (frame.width == 0 || frame.height == 0 || frame.rgb.size() < size_t(frame.width) * frame.height * 3)
    {
        for (u32 y = 0; y < height; y++)
        {
            std::memset(dst + size_t(y) * pitch, 0, size_t(width) * 4);
        }
        return;
    }
    // Source column of every destination column, once.
    static thread_local std::vector<u32> columns;
    // The table is kept per thread, so its memory is reused from picture to picture. It is
    // refilled on each call because the widths may differ.
    columns.resize(width);
    for (u32 x = 0; x < width; x++)
    {
        // A byte offset, three bytes to a pixel. From 640 to 1280 columns, x = 3 reads source
        // column 1, offset 3. The product is made in 64 bits so that it cannot overflow.
        columns[x] = u32(u64(x) * frame.width / width) * 3;
    }
    // No source row has this number, so the first row is converted and lastRow is set before it is
    // ever copied.
    u32 lastSrcY = ~0u;
    u8* lastRow = nullptr;
    for (u32 y = 0; y < height; y++)
    {
        u8* row = dst + size_t(y) * pitch;
        const u32 srcY = u32(u64(y) * frame.height / height);
        // When the picture is enlarged, neighbouring rows come from the same source row; copying
        // the finished one saves the conversion. At twice the height every second row is a copy.
        if (srcY == lastSrcY)
        {
            std::memcpy(row, lastRow, size_t(width) * 4);
            continue;
        }
        const u8* src = &frame.rgb[size_t(srcY) * frame.width * 3];
        u32* out = reinterpret_cast<u32*>(row);
        for (u32 x = 0; x < width; x++)
        {
            const u8* p = src + columns[x];
            out[x] = u32(p[0]) << rShift | u32(p[1]) << gShift | u32(p[2]) << bShift;
        }
        lastSrcY = srcY;
        lastRow = row;
    }
}

// The largest 4:3 rectangle inside width x height, centred. 1920x1080 is too wide (5760 >= 4320):
// the picture is 1440x1080 at x = 240. 800x800 is too tall: 800x600 at y = 100. Products are
// 64-bit, and an odd pixel left over goes to the right or bottom border.
PictureRect FitPicture(u32 width, u32 height)
{
    PictureRect r;
    if (u64(width) * 3 >= u64(height) * 4)
    {
        r.height = height;
        r.width = u32(u64(height) * 4 / 3);
    }
    else
    {
        r.width = width;
        r.height = u32(u64(width) * 3 / 4);
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

// Clears the borders first, then lets ConvertFrame fill the rectangle of FitPicture. The surface
// keeps its old pixels, so borders left alone would show what an earlier window size had drawn
// there.
void ConvertFrameFitted(const CaptureFrame& frame, u8* dst, u32 pitch, u32 width, u32 height, u32 rShift, u32 gShift,
                        u32 bShift)
{
    const PictureRect r = FitPicture(width, height);
    for (u32 y = 0; y < height; y++)
    {
        u8* row = dst + size_t(y) * pitch;
        if (y < r.y || y >= r.y + r.height)
        {
            std::memset(row, 0, size_t(width) * 4);
            continue;
        }
        std::memset(row, 0, size_t(r.x) * 4);
        std::memset(row + size_t(r.x + r.width) * 4, 0, size_t(width - r.x - r.width) * 4);
    }
    // A window one pixel high or wide can round the picture's other side to 0; then there is
    // nothing to convert.
    if (r.width == 0 || r.height == 0)
    {
        return;
    }
    // The start is moved to the rectangle's corner, but the pitch stays that of the whole surface,
    // so each row lands below the one before.
    ConvertFrame(frame, dst + size_t(r.y) * pitch + size_t(r.x) * 4, pitch, r.width, r.height, rShift, gShift, bShift);
}

// Brings a 16-bit axis to the pad's signed byte. Division drops towards zero, so -255..255 give 0.
s8 StickFromAxis(s32 v, bool flipY)
{
    s32 r = v / 256;
    if (flipY)
    {
        r = -r;
    }
    // Needed for the flipped extreme: -32768 gives -128, flipped 128, which would wrap to -128 in
    // an s8. It is held at 127.
    return s8(std::clamp(r, -128, 127));
}

// Maps 0..32767 to 0..255, rounding down: 16384 gives 127. Negative values count as released. The
// largest product, 32767 * 255, fits 32 bits.
u8 TriggerFromAxis(s32 v)
{
    return u8(std::clamp(v, 0, 32767) * 255 / 32767);
}

// Builds one port's pad from its controller, its keys or both. The controller's state goes in
// first; then keys add their buttons and replace the triggers and stick axes they touch. Null
// `controller` means none is plugged in. With neither source the port reads as unplugged.
PADStatus ComposePad(const WindowKeyLayout& layout, const bool* keyDown, bool keyboard,
                     const ControllerState* controller)
{
    PADStatus p{};
    if (!keyboard && controller == nullptr)
    {
        p.err = PAD_ERR_NO_CONTROLLER;
        return p;
    }
    p.err = PAD_ERR_NONE;
    if (controller)
    {
        p.button = controller->buttons;
        p.stickX = controller->stick[0];
        p.stickY = controller->stick[1];
        p.substickX = controller->sub[0];
        p.substickY = controller->sub[1];
        p.triggerLeft = controller->trigger[0];
        p.triggerRight = controller->trigger[1];
    }
    if (!keyboard)
    {
        return p;
    }
    auto held = [&](WindowControl c) {
        const WindowKey k = layout.keys[u32(c)];
        // Key 0 is a control without a key. The upper bound keeps a key number from the settings
        // inside keyDown.
        return k != 0 && k < kKeyCount && keyDown[k];
    };
    static const struct
    {
        WindowControl control;
        u16 bit;
    } kButtons[] = {{WindowControl::A, PAD_BTN_A},       {WindowControl::B, PAD_BTN_B},
                    {WindowControl::X, PAD_BTN_X},       {WindowControl::Y, PAD_BTN_Y},
                    {WindowControl::Z, PAD_BTN_Z},       {WindowControl::L, PAD_BTN_L},
                    {WindowControl::R, PAD_BTN_R},       {WindowControl::Start, PAD_BTN_START},
                    {WindowControl::Up, PAD_BTN_UP},     {WindowControl::Down, PAD_BTN_DOWN},
                    {WindowControl::Left, PAD_BTN_LEFT}, {WindowControl::Right, PAD_BTN_RIGHT}};
    for (const auto& b : kButtons)
    {
        if (held(b.control))
        {
            // Added to the controller's buttons, not replacing them, so either source can hold a
            // button.
            p.button |= b.bit;
        }
    }
    // A shoulder key presses the trigger all the way.
    if (held(WindowControl::L))
    {
        p.triggerLeft = 255;
    }
    if (held(WindowControl::R))
    {
        p.triggerRight = 255;
    }
    // An axis whose keys are both up keeps the controller's value. One key gives plus or minus
    // 100. Both together give 0, which also overrides the controller's stick on that axis.
    auto axis = [&](WindowControl minus, WindowControl plus, s8* v) {
        const int d = (held(plus) ? 1 : 0) - (held(minus) ? 1 : 0);
        if (held(plus) || held(minus))
        {
            *v = s8(d * kWindowStickThrow);
        }
    };
    axis(WindowControl::StickLeft, WindowControl::StickRight, &p.stickX);
    axis(WindowControl::StickDown, WindowControl::StickUp, &p.stickY);
    axis(WindowControl::CStickLeft, WindowControl::CStickRight, &p.substickX);
    axis(WindowControl::CStickDown, WindowControl::CStickUp, &p.substickY);
    return p;
}

// Turns a pad state into the line the input script would give for a motion remote, so that a live
// remote and a scripted one take the same path. acc[1] stays 0.
InputScriptRemoteLine RemoteFromPad(const PADStatus& pad)
{
    InputScriptRemoteLine r{};
    // For an unplugged pad the type is the one field given; the others are not marked as given and
    // stay 0.
    r.given = 1; // the type
    if (pad.err != PAD_ERR_NONE)
    {
        r.type = kRemoteNone;
        return r;
    }
    // Type, hold, acc, stick and wpad_err: every field is given, so nothing from an earlier line
    // remains in force.
    r.given = 1 | 2 | 4 | 8 | 16;
    r.type = kRemoteWithStick;
    // The remote's button bits the pad's buttons press (the cross is the
    // remote's d-pad, either trigger clicked all the way its shoulder).
    static const struct
    {
        // `bit` is a bit number, not a mask: A has 2 and sets 1 << 2 = 4 in hold.
        u16 pad;
        u32 bit;
    } kBits[] = {{PAD_BTN_LEFT, 12}, {PAD_BTN_RIGHT, 11}, {PAD_BTN_DOWN, 10}, {PAD_BTN_UP, 9},
                 {PAD_BTN_Z, 4},     {PAD_BTN_R, 14},     {PAD_BTN_L, 13},    {PAD_BTN_A, 2},
                 {PAD_BTN_B, 1},     {PAD_BTN_X, 3},      {PAD_BTN_Y, 0},     {PAD_BTN_START, 8}};
    for (const auto& b : kBits)
    {
        if (pad.button & b.pad)
        {
            r.hold |= 1u << b.bit;
        }
    }
    // The control stick is the attachment's stick, the C stick tilts the
    // remote (x sideways, z forward), in the pad's units. The attachment's
    // stick reports x the other way round from a pad's (the game's default
    // "Player input flip X" turns it back), so a key or stick pushed right
    // walks the figure right, as it does on the pad.
    r.stick[0] = -std::clamp(f32(pad.stickX) / 127.0f, -1.0f, 1.0f);
    // Divided by 127 and clamped, as -128 would otherwise give a little under -1. A key's throw of
    // 100 gives about 0.79.
    r.stick[1] = std::clamp(f32(pad.stickY) / 127.0f, -1.0f, 1.0f);
    r.acc[0] = std::clamp(f32(pad.substickX) / 127.0f, -1.0f, 1.0f);
    r.acc[2] = std::clamp(f32(pad.substickY) / 127.0f, -1.0f, 1.0f);
    r.wpadErr = 0;
    return r;
}
} // namespace window_internal

#ifndef GAME_HAVE_SDL2

// The versions for a build without SDL2. Callers need no conditional code of their own: opening
// fails with a reason, queries give empty or failing answers and the rest does nothing.
bool HostWindowBuilt()
{
    return false;
}

bool HostWindowOpen(const HostSettings&, std::string* why)
{
    *why = "this build has no window back end (SDL2 was not found when it was configured; install libsdl2-dev "
           "and configure again)";
    return false;
}

bool HostWindowIsOpen()
{
    return false;
}

void HostWindowOnRetrace(u32)
{
}

void HostWindowClose()
{
}

void HostWindowSetScene(const char*)
{
}

namespace window_internal
{
Geometry GetGeometry()
{
    return Geometry{};
}

// -1 cannot be mistaken for a colour, since those run from 0 to 0xFFFFFF.
long WindowPixel(u32, u32)
{
    return -1;
}

bool PresentFrame(const CaptureFrame&)
{
    return false;
}

void Resize(u32, u32)
{
}

bool PresentOffscreen(const CaptureFrame&, u32)
{
    return false;
}

void Inject(const WindowInjected&)
{
}

s32 PlugVirtualController()
{
    return -1;
}

void SetVirtualButton(s32, u32, bool)
{
}

void SetVirtualAxis(s32, u32, s16)
{
}

void UnplugVirtualController(s32)
{
}

VirtualRumble GetVirtualRumble(s32)
{
    return VirtualRumble{};
}

Counts GetCounts()
{
    return Counts{};
}
} // namespace window_internal

#else

namespace
{
// The controller on one pad port. A null handle means the port is free.
struct Controller
{
    SDL_GameController* handle = nullptr;
    // SDL's instance id, which stays the same while the device is plugged in. A device index does
    // not, so ports are matched by this id.
    SDL_JoystickID id = -1;
    // Whether the motor was on at the last DriveRumble.
    bool rumbling = false;
    // Retrace of the last rumble request, from which the renewal is counted.
    u32 rumbleFrame = 0;
};

// The state of the one window. Opening and closing both assign a fresh Window, so the initial
// values here are also the state after a close.
struct Window
{
    bool open = false;
    SDL_Window* window = nullptr;
    // The scale the window was opened with; later resizing does not change it.
    u32 scale = 1;
    HostSettings settings;
    // Indexed by scancode: the keys held now, as PumpEvents last saw them.
    bool keyDown[kKeyCount] = {};
    Controller ports[PAD_MAX_CONTROLLERS];
    // Index of the first event in settings.windowInject not yet pushed. The list must stay sorted
    // by frame from here on.
    size_t nextInjected = 0;
    bool coverOpen = false;
    // What the reset button was last told, so that it hears of changes only.
    bool resetDown = false;
    bool fullScreen = false;
    // The window's place and size before full screen, given back after it.
    int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;
    std::string program; // the program's name, for the title
    std::string scene;   // the scene played, for the title
    CaptureFrame frame;
    SDL_AudioDeviceID audio = 0;
    AIRing* ring = nullptr; // filled by the mixer, emptied by the device's thread
    // The count reported at close (window_internal::Counts).
    u32 retraces = 0;
    u32 presented = 0;
    u32 distinct = 0;
    // Compared for inequality with the live count, so several flips between two retraces make one
    // new picture.
    u32 shownFlips = 0;  // the video interface's flip count at the last presentation
    u64 shownDigest = 0; // of the picture last presented new
    bool redraw = true;  // the window lost its pixels (opened, resized, exposed)
    OSTime openedTicks = 0;
    std::chrono::steady_clock::time_point openedAt;
};

// Allocated on first use and not deleted, so the state can still be reached while static objects
// are destroyed at exit.
Window& W()
{
    static Window* w = new Window;
    return *w;
}

// Gives a newly seen controller the lowest free port. `deviceIndex` is valid only for the moment,
// so the lasting instance id is fetched from it and stored. Joysticks that SDL has no controller
// mapping for are passed over.
void OpenController(int deviceIndex)
{
    Window& w = W();
    if (!SDL_IsGameController(deviceIndex))
    {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The same device can be announced more than once; opening it again would put one controller
    // on two ports.
    for (const Controller& c : w.ports)
    {
        if (c.handle && c.id == id)
        {
            return; // already open
        }
    }
    for (s32 port = 0; port < PAD_MAX_CONTROLLERS; port++)
    {
        Controller& c = w.ports[port];
        if (c.handle == nullptr)
        {
            c.handle = SDL_GameControllerOpen(deviceIndex);
            if (c.handle == nullptr)
            {
                OSReportError("window: controller %d cannot be opened: %s\n", deviceIndex, SDL_GetError());
                return;
            }
            c.id = id;
            c.rumbling = false;
            OSReport("window: controller \"%s\" plugged in as pad %d\n", SDL_GameControllerName(c.handle), port);
            return;
        }
    }
    OSReport("window: controller %d plugged in, but every pad port is taken\n", deviceIndex);
}

// Takes an instance id, not a device index, and frees the port holding it for the next controller.
// Other controllers keep their ports. An id found on no port does nothing.
void CloseController(SDL_JoystickID id)
{
    for (s32 port = 0; port < PAD_MAX_CONTROLLERS; port++)
    {
        Controller& c = W().ports[port];
        if (c.handle && c.id == id)
        {
            SDL_GameControllerClose(c.handle);
            // Also clears `rumbling`, so a controller plugged in here later gets its own rumble
            // request if the motor is on.
            c = Controller{};
            OSReport("window: the controller of pad %d was unplugged\n", port);
        }
    }
}

// Reads the state SDL holds now. Both shoulder buttons press Z, while L and R come from how far
// the analog triggers are pulled.
window_internal::ControllerState ReadController(SDL_GameController* g)
{
    window_internal::ControllerState s;
    static const struct
    {
        SDL_GameControllerButton button;
        u16 bit;
    } kMap[] = {{SDL_CONTROLLER_BUTTON_A, PAD_BTN_A},
                {SDL_CONTROLLER_BUTTON_B, PAD_BTN_B},
                {SDL_CONTROLLER_BUTTON_X, PAD_BTN_X},
                {SDL_CONTROLLER_BUTTON_Y, PAD_BTN_Y},
                {SDL_CONTROLLER_BUTTON_START, PAD_BTN_START},
                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_BTN_Z},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_BTN_Z},
                {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BTN_UP},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BTN_DOWN},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BTN_LEFT},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BTN_RIGHT}};
    for (const auto& m : kMap)
    {
        if (SDL_GameControllerGetButton(g, m.button))
        {
            s.buttons |= m.bit;
        }
    }
    using window_internal::StickFromAxis;
    using window_internal::TriggerFromAxis;
    s.stick[0] = StickFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_LEFTX), false);
    // SDL's y axes grow downwards, the pad's upwards, hence the flip here and for the right stick.
    s.stick[1] = StickFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_LEFTY), true);
    s.sub[0] = StickFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_RIGHTX), false);
    s.sub[1] = StickFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_RIGHTY), true);
    s.trigger[0] = TriggerFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.trigger[1] = TriggerFromAxis(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // The click comes at 217 of 255, an axis value of 27885 or more. Below that the trigger is
    // reported as analog travel without its button.
    if (s.trigger[0] >= kTriggerClick)
    {
        s.buttons |= PAD_BTN_L;
    }
    if (s.trigger[1] >= kTriggerClick)
    {
        s.buttons |= PAD_BTN_R;
    }
    return s;
}

bool IsKey(WindowControl c, SDL_Scancode sc)
{
    return W().settings.windowKeys.keys[u32(c)] == WindowKey(sc);
}

// Shows "program - scene", or the program alone while no scene is named. Needs an existing window.
void ApplyTitle()
{
    Window& w = W();
    const std::string title = w.scene.empty() ? w.program : w.program + " - " + w.scene;
    SDL_SetWindowTitle(w.window, title.c_str());
}

// Switches between the window and a full screen at the desktop's own resolution. If SDL refuses,
// w.fullScreen keeps its value and the next key press tries the same switch again.
void SetFullScreen(bool on)
{
    Window& w = W();
    // Must be read before the switch; afterwards SDL would report the full screen's place and
    // size.
    if (on)
    {
        SDL_GetWindowPosition(w.window, &w.windowedX, &w.windowedY);
        SDL_GetWindowSize(w.window, &w.windowedW, &w.windowedH);
    }
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        OSReportError("window: full screen cannot be switched %s: %s\n", on ? "on" : "off", SDL_GetError());
        return;
    }
    if (!on && w.windowedW > 0 && w.windowedH > 0)
    {
        // Without a window manager nothing gives the window its old size
        // back: the picture would stay at the screen's size, cropped by
        // the window. Set it here, and take the resize now, so that the
        // next picture is drawn for the window's own size.
        SDL_SetWindowSize(w.window, w.windowedW, w.windowedH);
        SDL_SetWindowPosition(w.window, w.windowedX, w.windowedY);
        SDL_PumpEvents();
    }
    w.fullScreen = on;
    // The picture has to be drawn again for the new size even when the program shows no new one.
    w.redraw = true;
    OSReport("window: full screen %s\n", on ? "on" : "off");
}

// The console keys act on presses; the reset button follows its key.
void ConsoleKey(SDL_Scancode sc, bool down, u32 retraceCount)
{
    // The tests below are independent of one another, so a key given to several controls does them
    // all.
    Window& w = W();
    // Both edges count here, so this stands before the return for releases.
    if (IsKey(WindowControl::Reset, sc) && down != w.resetDown)
    {
        w.resetDown = down;
        os_sched::SetResetButton(down);
    }
    if (!down)
    {
        return;
    }
    if (IsKey(WindowControl::Cover, sc))
    {
        // Keeps its own note of the cover and flips it on each press: the first press forces the
        // open-cover state, the second closes it.
        if (w.coverOpen)
        {
            dvd_internal::CloseCover();
        }
        else
        {
            dvd_internal::SetForcedState(DVD_STATE_COVER_OPEN);
        }
        w.coverOpen = !w.coverOpen;
        OSReport("window: disc cover %s\n", w.coverOpen ? "opened" : "closed");
    }
    if (IsKey(WindowControl::Quit, sc))
    {
        OSReport("window: quit key pressed; the run ends\n");
        HostRequestQuit();
    }
    // Reads the Alt keys from keyDown, which PumpEvents keeps up to date. The test is joined to
    // the full screen key's by "or", so a press that meets both still switches once.
    const bool altEnter = (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) &&
                          (w.keyDown[SDL_SCANCODE_LALT] || w.keyDown[SDL_SCANCODE_RALT]);
    if (IsKey(WindowControl::FullScreen, sc) || altEnter)
    {
        SetFullScreen(!w.fullScreen);
    }
    if (IsKey(WindowControl::Capture, sc))
    {
        char name[32];
        // Named after the retrace, padded to six digits: retrace 42 gives "window000042".
        std::snprintf(name, sizeof(name), "window%06u", retraceCount);
        CaptureRequestFrame(name);
        OSReport("window: capture %s requested\n", name);
    }
}

// Puts the injected events that are due into SDL's queue, where PumpEvents finds them as if the
// window system had sent them. Relies on the list being sorted by frame.
void PushInjected(u32 retraceCount)
{
    Window& w = W();
    const std::vector<WindowInjected>& list = w.settings.windowInject;
    // "At or before", not "equal": an event whose frame has already passed goes out late instead
    // of blocking those behind it.
    while (w.nextInjected < list.size() && list[w.nextInjected].frame <= retraceCount)
    {
        const WindowInjected& e = list[w.nextInjected++];
        // Zeroed, so `repeat` is 0; PumpEvents ignores repeated key events.
        SDL_Event ev{};
        if (e.kind == WindowInjected::Close)
        {
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_CLOSE;
            ev.window.windowID = SDL_GetWindowID(w.window);
        }
        else
        {
            ev.type = e.kind == WindowInjected::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = e.kind == WindowInjected::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            ev.key.windowID = SDL_GetWindowID(w.window);
            ev.key.keysym.scancode = SDL_Scancode(e.key);
            ev.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(e.key));
        }
        // SDL returns 0 when an event filter drops the event; only negative values are errors.
        if (SDL_PushEvent(&ev) < 0)
        {
            OSReportError("window: an injected event cannot be queued: %s\n", SDL_GetError());
        }
    }
}

// Empties SDL's queue and turns the events into state: quit requests, the redraw mark, held keys
// and controllers on their ports. WriteLivePads reads that state, so this has to run first in a
// retrace.
void PumpEvents(u32 retraceCount)
{
    Window& w = W();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
    {
        switch (ev.type)
        {
        case SDL_QUIT:
            HostRequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                HostRequestQuit();
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                w.redraw = true; // the window's pixels are to be drawn again
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const SDL_Scancode sc = ev.key.keysym.scancode;
            const bool down = ev.type == SDL_KEYDOWN;
            // Repeats sent while a key is held are dropped; otherwise holding the full screen or
            // cover key would switch back and forth.
            if (u32(sc) < kKeyCount && !ev.key.repeat)
            {
                // Alt+Enter is the window's, not the pad's Start.
                const bool alt = w.keyDown[SDL_SCANCODE_LALT] || w.keyDown[SDL_SCANCODE_RALT];
                if (down && alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))
                {
                    // keyDown is left alone, so with Start on Return the pad sees no press. The
                    // later release just writes false again. The break leaves the switch, and the
                    // loop goes on with the next event.
                    ConsoleKey(sc, down, retraceCount);
                    break;
                }
                // Recorded before ConsoleKey, which reads this table.
                w.keyDown[sc] = down;
                ConsoleKey(sc, down, retraceCount);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index; for the removal below it is an instance
            // id. The two functions take them accordingly.
            OpenController(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(ev.cdevice.which);
            break;
        default:
            break;
        }
    }
}

// The live pads, except for the ports the input script drives now.
void WriteLivePads(u32 retraceCount)
{
    Window& w = W();
    for (s32 port = 0; port < PAD_MAX_CONTROLLERS; port++)
    {
        // The script's pad state stays as it is: the port is left before anything is written to
        // it.
        if (InputScriptDrivesPad(port, retraceCount))
        {
            continue;
        }
        window_internal::ControllerState cs;
        const bool hasController = w.ports[port].handle != nullptr;
        if (hasController)
        {
            cs = ReadController(w.ports[port].handle);
        }
        // The keyboard plays on one port and shares it with a controller if there is one. Ports
        // with neither are written too, as unplugged.
        const PADStatus pad = window_internal::ComposePad(
            w.settings.windowKeys, w.keyDown, port == w.settings.windowKeyboardPort, hasController ? &cs : nullptr);
        pad_internal::SetStatus(port, pad);
        // The branch build reads its motion remotes in place of the pads:
        // the same keys and controller play the remote on the port.
        if (port < window_internal::kRemotePorts && !InputScriptDrivesRemote(port, retraceCount))
        {
            InputScriptFeedRemote(port, window_internal::RemoteFromPad(pad));
        }
    }
}

// Passes the pad motors on to the controllers. A request is sent when the motor starts, every 30
// retraces while it runs, and once when it stops.
void DriveRumble(u32 retraceCount)
{
    for (s32 port = 0; port < PAD_MAX_CONTROLLERS; port++)
    {
        Controller& c = W().ports[port];
        if (c.handle == nullptr)
        {
            continue;
        }
        const bool on = pad_internal::MotorOn(port);
        // A rumble lasts a second unless renewed: renewed twice a second
        // while the motor runs, so a stopped program never leaves it on.
        if (on && (!c.rumbling || retraceCount - c.rumbleFrame >= 30))
        {
            SDL_GameControllerRumble(c.handle, 0xFFFF, 0xFFFF, 1000);
            c.rumbleFrame = retraceCount;
        }
        else if (!on && c.rumbling)
        {
            SDL_GameControllerRumble(c.handle, 0, 0, 0);
        }
        c.rumbling = on;
    }
}

// Draws a picture over the whole of `window` and shows it. False when there is no surface, its
// pixels are not 4 bytes, or it cannot be locked or shown.
bool PresentTo(SDL_Window* window, const CaptureFrame& frame)
{
    // Fetched for each picture and not kept: SDL makes a new surface after a resize, and the old
    // pointer is then invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4)
    {
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
    {
        return false;
    }
    const SDL_PixelFormat* f = surface->format;
    window_internal::ConvertFrameFitted(frame, static_cast<u8*>(surface->pixels), u32(surface->pitch), u32(surface->w),
                                        u32(surface->h), f->Rshift, f->Gshift, f->Bshift);
    if (SDL_MUSTLOCK(surface))
    {
        // SDL wants the surface unlocked before it is copied to the window.
        SDL_UnlockSurface(surface);
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

// Each retrace: the picture shown, when the video interface has switched
// to a new one since the last presentation or the window lost its pixels;
// nothing otherwise (the window keeps what it shows). A new picture
// presented is counted, and so is one unlike the picture before it.
void Present()
{
    Window& w = W();
    w.retraces++;
    const u32 flips = vi_internal::FlipCount();
    // A redraw without a flip shows the same picture again, so it is left out of both counts
    // below.
    const bool fresh = flips != w.shownFlips;
    if (!fresh && !w.redraw)
    {
        return;
    }
    w.shownFlips = flips;
    CaptureShownFrame(&w.frame);
    if (!PresentTo(w.window, w.frame))
    {
        // One report for the whole run, as a lasting failure would otherwise print at each
        // retrace.
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            OSReportError("window: the picture cannot be presented: %s\n", SDL_GetError());
        }
        return;
    }
    w.redraw = false;
    if (fresh)
    {
        const u64 digest = DigestBytes(w.frame.rgb.data(), w.frame.rgb.size());
        // Compared with the picture just before, not with all earlier ones: A, B, A counts three,
        // A, A counts one. The first picture has no predecessor and counts in any case.
        if (w.presented == 0 || digest != w.shownDigest)
        {
            w.distinct++;
        }
        w.shownDigest = digest;
        w.presented++;
    }
}

// The counts up to now, all zero while no window is open, when there is no opening time to measure
// from.
window_internal::Counts CountsNow()
{
    const Window& w = W();
    window_internal::Counts c;
    if (!w.open)
    {
        return c;
    }
    const OSTime field = vi_internal::FieldTicksAsSet();
    // Counts the field boundaries passed, not the time divided by the field length. With fields of
    // 100 ticks, opening at 250 and asking at 1050 gives 10 - 2 = 8; opening at 199 and asking at
    // 201 gives 1.
    c.fields = u32(os_sched::Now() / field - w.openedTicks / field);
    c.retraces = w.retraces;
    c.presented = w.presented;
    c.distinct = w.distinct;
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - w.openedAt).count();
    return c;
}

// Registered as a flush hook by HostWindowOpen. HostWindowClose returns at once when the window is
// already closed, so an earlier close and this one can both happen.
void CloseAtEnd()
{
    HostWindowClose();
}

// The last part of the executable's path: "/opt/x/foo" gives "foo". Without a readable link the
// name is "game".
std::string ProgramName()
{
    char buf[4096];
    // readlink does not end the text with a zero. One byte is held back so that it can be added at
    // buf[n].
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
    {
        return "game";
    }
    buf[n] = 0;
    const char* slash = std::strrchr(buf, '/');
    return slash ? slash + 1 : buf;
}

// The scene named before the window opened.
std::string& PendingScene()
{
    // Kept outside Window because opening and closing replace that whole object, and the scene has
    // to outlast both.
    static std::string* s = new std::string;
    return *s;
}
} // namespace

bool HostWindowBuilt()
{
    return true;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_WINDOW_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HOST_WINDOW_ASAN)
// SDL starts the message bus library for the screen saver and input
// methods, and that library keeps its memory until the process ends (SDL
// 2.26 cannot shut it down): not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

// The device's thread: copies what the mixer left in the ring, silence
// for the rest; nothing else.
void AudioCallback(void* user, Uint8* stream, int len)
{
    // Runs on SDL's audio thread, so it works on the ring it is handed and does not go through
    // W().
    AIRing* ring = static_cast<AIRing*>(user);
    // A frame is two 16-bit samples, 4 bytes. For len = 2048 that is 512 frames. If the ring has
    // 300, samples from 600 on are silenced: 212 * 4 = 848 bytes.
    const u32 frames = u32(len) / 4;
    s16* out = reinterpret_cast<s16*>(stream);
    const u32 got = ring->Read(out, frames);
    std::memset(out + got * 2, 0, (frames - got) * 4u);
}

// While it lives, standard error goes nowhere: the sound library under
// SDL prints its own lines there while it looks for a device that is not
// there. What went wrong is still said, from SDL_GetError.
class QuietStderr
{
public:
    QuietStderr()
    {
        // Sends out what was buffered before descriptor 2 is turned away, or those earlier lines
        // would be lost. The descriptor belongs to the process, so other threads are silenced too.
        std::fflush(stderr);
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a copy of the old descriptor there would be no way back, so standard error is
        // then left as it is.
        if (saved >= 0 && null >= 0)
        {
            dup2(null, 2);
        }
        if (null >= 0)
        {
            // dup2 has made descriptor 2 a copy of its own, so this one is no longer needed.
            close(null);
        }
    }
    ~QuietStderr()
    {
        // Flushed while descriptor 2 still leads nowhere, so buffered noise does not come out
        // after the restore.
        std::fflush(stderr);
        if (saved >= 0)
        {
            dup2(saved, 2);
            close(saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // The real standard error meanwhile; -1 when it could not be duplicated.
    int saved = -1;
};

// The host's audio device at the mixer's rate; without one the run goes
// on without sound.
void OpenAudio(Window& w)
{
    int ok;
    {
        // The block ends before the report below, so standard error is restored by then.
        QuietStderr quiet;
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (ok != 0)
    {
        OSReportError("window: no audio device (%s); the run goes on without sound\n", SDL_GetError());
        return;
    }
    // A quarter of a second of sound between the mixer and the device.
    static AIRing s_ring(AX_MIX_RATE / 4);
    SDL_AudioSpec want{}, have{};
    want.freq = int(AX_MIX_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = AudioCallback;
    want.userdata = &s_ring;
    {
        QuietStderr quiet;
        // With 0 for the allowed changes SDL converts to the device's format itself, so the
        // callback gets 16-bit stereo at the mixer's rate whatever the hardware uses. `have` need
        // not be looked at.
        w.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (w.audio == 0)
    {
        OSReportError("window: no audio device (%s); the run goes on without sound\n", SDL_GetError());
        return;
    }
    // The ring is static and outlives the device that reads it. SDL opens devices paused: the
    // mixer is connected first, and the device starts pulling sound in the last step.
    w.ring = &s_ring;
    AXAddOutput(AIRing::MixerOutput, w.ring);
    SDL_PauseAudioDevice(w.audio, 0);
}

void CloseAudio(Window& w)
{
    // Zero when OpenAudio failed, in which case no mixer output was added either.
    if (w.audio)
    {
        // The mixer is disconnected first, so nothing fills the ring for a device that is going
        // away. Closing the device then ends its callback.
        AXRemoveOutput(AIRing::MixerOutput, w.ring);
        SDL_CloseAudioDevice(w.audio);
        w.audio = 0;
        w.ring = nullptr;
    }
}

// Opens the window and everything tied to it. An open window is kept and the new settings are
// ignored. Each failure fills `why`, shuts SDL down again and leaves the state untouched; missing
// sound or controllers do not count as failures.
bool HostWindowOpen(const HostSettings& settings, std::string* why)
{
    Window& w = W();
    if (w.open)
    {
        return true;
    }
    // These hints have to be set before the parts of SDL that read them start. The first leaves
    // Ctrl+C to the process instead of turning it into a quit event; the second keeps controllers
    // working while another window has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The window's own pixels, no graphics context: retraces present from
    // whichever console thread runs, and a context belongs to one thread.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        *why = std::string("no display to open a window on (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    // SDL falls back to drivers that show nothing when there is no
    // display; those count only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || SDL_strcasecmp(asked, driver) != 0) &&
        (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
         SDL_strcasecmp(driver, "evdev") == 0))
    {
        *why = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY lead to none)";
        SDL_Quit();
        return false;
    }
    u32 scale = settings.windowScale;
    SDL_Rect bounds;
    // Prefers the area without panels and docks and falls back to the full screen size. If neither
    // is known, the wanted scale is used unchecked.
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 || SDL_GetDisplayBounds(0, &bounds) == 0)
    {
        const u32 fit = window_internal::FitScale(scale, u32(bounds.w), u32(bounds.h));
        if (fit != scale)
        {
            OSReportError("window.scale %u: a %ux%u window is larger than the %dx%d screen; scale %u is used\n", scale,
                          kBaseWidth * scale, kBaseHeight * scale, bounds.w, bounds.h, fit);
            scale = fit;
        }
    }
    SDL_Window* window =
        SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(kBaseWidth * scale),
                         int(kBaseHeight * scale), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
    {
        *why = std::string("the window cannot be made (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    // Controllers are optional: without the subsystem the keyboard plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        OSReportError("window: no game controllers (%s); the keyboard plays\n", SDL_GetError());
    }
    // Drops everything left from an earlier window; the fields are filled in after this line, not
    // before.
    w = Window{};
    w.open = true;
    w.window = window;
    w.scale = scale;
    w.settings = settings;
    w.program = ProgramName();
    w.scene = PendingScene();
    OpenAudio(w);
    ApplyTitle();
    SDL_SetWindowMinimumSize(window, int(kBaseWidth / 4), int(kBaseHeight / 4));
    // Sorted because PushInjected stops at the first event not yet due. The stable sort keeps
    // events of one frame in their given order, so a key's down and up do not change places.
    std::stable_sort(w.settings.windowInject.begin(), w.settings.windowInject.end(),
                     [](const WindowInjected& a, const WindowInjected& b) { return a.frame < b.frame; });
    // Controllers present at start arrive as plug-in events; take them now.
    SDL_PumpEvents();
    const window_internal::Geometry g = window_internal::GetGeometry();
    OSReport("window: %ux%u at %d,%d (scale %u)\n", g.width, g.height, g.x, g.y, g.scale);
    HostAddFlushHook(CloseAtEnd);
    // Fills the ports and writes the pads once now, so a program that reads them before the first
    // retrace already sees the keyboard and controllers.
    PumpEvents(0);
    WriteLivePads(0);
    // Pictures shown before the window opened are not counted as new. `redraw` is still set, so
    // the first retrace draws the current one.
    w.shownFlips = vi_internal::FlipCount();
    w.openedTicks = os_sched::Now();
    w.openedAt = std::chrono::steady_clock::now();
    return true;
}

bool HostWindowIsOpen()
{
    return W().open;
}

void HostWindowOnRetrace(u32 retraceCount)
{
    Window& w = W();
    if (!w.open)
    {
        return;
    }
    // The order matters: injected events are queued before the queue is emptied, and the pads are
    // written from the keys and controllers as they then are. An event for this retrace therefore
    // reaches the pads in this retrace.
    PushInjected(retraceCount);
    PumpEvents(retraceCount);
    WriteLivePads(retraceCount);
    DriveRumble(retraceCount);
    Present();
}

void HostWindowSetScene(const char* scene)
{
    // Remembered even with no window open; HostWindowOpen picks it up. Null means no scene.
    PendingScene() = scene ? scene : "";
    Window& w = W();
    if (w.open && w.scene != PendingScene())
    {
        w.scene = PendingScene();
        ApplyTitle();
    }
}

void HostWindowClose()
{
    Window& w = W();
    if (!w.open)
    {
        return;
    }
    for (Controller& c : w.ports)
    {
        if (c.handle)
        {
            if (c.rumbling)
            {
                // A request may have up to a second left to run, so the motor is stopped before
                // the controller is let go.
                SDL_GameControllerRumble(c.handle, 0, 0, 0);
            }
            SDL_GameControllerClose(c.handle);
        }
    }
    // The share of the fields that presented a picture the program had
    // just finished: 100% is a new picture every field at the video rate.
    const window_internal::Counts c = CountsNow();
    OSReport("window: %u fields, %u retraces, %u presented, %u distinct pictures, over %.1f s (%.1f%% of the "
             "fields presented)\n",
             unsigned(c.fields), unsigned(c.retraces), unsigned(c.presented), unsigned(c.distinct), c.seconds,
             c.fields ? 100.0 * c.presented / c.fields : 0.0);
    // The audio device, then the window, then SDL itself, since the first two calls need SDL
    // running.
    CloseAudio(w);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    w = Window{};
}

namespace window_internal
{
Geometry GetGeometry()
{
    Geometry g;
    Window& w = W();
    if (!w.open)
    {
        return g;
    }
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w.window, &x, &y);
    SDL_GetWindowSize(w.window, &width, &height);
    g.x = x;
    g.y = y;
    g.width = u32(width);
    g.height = u32(height);
    g.scale = w.scale;
    // The desktop flag contains the plain full screen bit, so a nonzero test covers both kinds.
    g.fullScreen = (SDL_GetWindowFlags(w.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    const char* title = SDL_GetWindowTitle(w.window);
    g.title = title ? title : "";
    return g;
}

// Draws a given picture directly, past Present: the counts, the digest and the redraw mark do not
// change.
bool PresentFrame(const CaptureFrame& frame)
{
    return W().open && PresentTo(W().window, frame);
}

void Resize(u32 width, u32 height)
{
    if (W().open)
    {
        SDL_SetWindowSize(W().window, int(width), int(height));
        // Takes in the window system's answer now. The size event stays queued, and PumpEvents
        // marks the redraw at the next retrace.
        SDL_PumpEvents();
    }
}

// Reads back a pixel of the window's surface as 0xRRGGBB, whatever order the surface uses: red
// 255, green 128, blue 0 gives 0xFF8000. -1 without a window, for a pixel outside it or for pixels
// not of 4 bytes.
long WindowPixel(u32 x, u32 y)
{
    Window& w = W();
    if (!w.open)
    {
        return -1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || x >= u32(surface->w) || y >= u32(surface->h))
    {
        return -1;
    }
    const u32 p = *reinterpret_cast<const u32*>(static_cast<const u8*>(surface->pixels) + size_t(y) * surface->pitch +
                                                size_t(x) * 4);
    const SDL_PixelFormat* f = surface->format;
    return long((p >> f->Rshift) & 0xFF) << 16 | long((p >> f->Gshift) & 0xFF) << 8 | long((p >> f->Bshift) & 0xFF);
}

// Adds an event to the open window's list. HostWindowOpen replaces the list, so one added before
// opening is lost.
void Inject(const WindowInjected& event)
{
    Window& w = W();
    std::vector<WindowInjected>& list = w.settings.windowInject;
    // The search starts at the first event not yet pushed, so the new one cannot land among those
    // already sent. With frames 10, 20, 30 and two pushed, an event for frame 5 goes in before 30
    // and is sent at the next retrace. Events of an equal frame stay ahead of it.
    auto at = std::upper_bound(list.begin() + long(w.nextInjected), list.end(), event,
                               [](const WindowInjected& a, const WindowInjected& b) { return a.frame < b.frame; });
    list.insert(at, event);
}

namespace
{
constexpr s32 kVirtualMax = 8;
// Shares its slot numbers with s_virtualJoystick; the slot is the id handed to the caller.
VirtualRumble s_virtualRumble[kVirtualMax];
SDL_Joystick* s_virtualJoystick[kVirtualMax] = {};

int SDLCALL VirtualRumbleCallback(void* userdata, Uint16 low, Uint16 high)
{
    // `userdata` is the slot number itself stored in a pointer, not an address.
    VirtualRumble& r = s_virtualRumble[reinterpret_cast<uintptr_t>(userdata)];
    r.low = low;
    r.high = high;
    r.requests++;
    // 0 tells SDL that the rumble was accepted.
    return 0;
}

// Finds the present device index of an instance id. Indices shift as devices come and go, so one
// stored at plug-in time could name another device. -1 when the device is gone.
int VirtualDeviceIndex(SDL_JoystickID id)
{
    for (int i = 0; i < SDL_NumJoysticks(); i++)
    {
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

// Attaches a made-up controller in the first free slot and returns the slot, or -1. The back end
// takes it like a real one, when PumpEvents next sees its plug-in event; until then it is on no
// pad port.
s32 PlugVirtualController()
{
    if (!W().open)
    {
        return -1;
    }
    for (s32 slot = 0; slot < kVirtualMax; slot++)
    {
        if (s_virtualJoystick[slot] != nullptr)
        {
            continue;
        }
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual controller";
        desc.userdata = reinterpret_cast<void*>(uintptr_t(slot));
        desc.Rumble = VirtualRumbleCallback;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
        {
            return -1;
        }
        // Opened here too, so that its state can be set before the back end
        // takes it.
        s_virtualJoystick[slot] = SDL_JoystickOpen(index);
        // A reused slot would otherwise start with the rumble counts of the controller before it.
        s_virtualRumble[slot] = VirtualRumble{};
        return s_virtualJoystick[slot] ? slot : -1;
    }
    return -1;
}

void SetVirtualButton(s32 id, u32 button, bool down)
{
    if (id >= 0 && id < kVirtualMax && s_virtualJoystick[id])
    {
        SDL_JoystickSetVirtualButton(s_virtualJoystick[id], int(button), down ? 1 : 0);
    }
}

void SetVirtualAxis(s32 id, u32 axis, s16 value)
{
    if (id >= 0 && id < kVirtualMax && s_virtualJoystick[id])
    {
        SDL_JoystickSetVirtualAxis(s_virtualJoystick[id], int(axis), value);
    }
}

// Ids out of range or already unplugged are ignored. The back end's own handle is closed later,
// when PumpEvents gets the removal event.
void UnplugVirtualController(s32 id)
{
    if (id < 0 || id >= kVirtualMax || !s_virtualJoystick[id])
    {
        return;
    }
    // Looked up first, because the instance id is read from the joystick that the next line
    // closes.
    const int index = VirtualDeviceIndex(SDL_JoystickInstanceID(s_virtualJoystick[id]));
    SDL_JoystickClose(s_virtualJoystick[id]);
    s_virtualJoystick[id] = nullptr;
    if (index >= 0)
    {
        SDL_JoystickDetachVirtual(index);
    }
}

// Not tied to the controller being plugged in: the last values stay readable after an unplug,
// until the slot is used again.
VirtualRumble GetVirtualRumble(s32 id)
{
    return id >= 0 && id < kVirtualMax ? s_virtualRumble[id] : VirtualRumble{};
}

Counts GetCounts()
{
    return CountsNow();
}

// Presents into a hidden window of its own, so no open window is needed. That window is kept
// between calls and made anew only for another scale; the dummy video driver is started when there
// is no window yet.
bool PresentOffscreen(const CaptureFrame& frame, u32 scale)
{
    static SDL_Window* window = nullptr;
    static u32 windowScale = 0;
    if (window == nullptr || windowScale != scale)
    {
        if (window == nullptr)
        {
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // the dummy driver answers only when named
            if (SDL_VideoInit("dummy") != 0)
            {
                return false;
            }
        }
        else
        {
            SDL_DestroyWindow(window);
        }
        window =
            SDL_CreateWindow("present", 0, 0, int(kBaseWidth * scale), int(kBaseHeight * scale), SDL_WINDOW_HIDDEN);
        windowScale = scale;
        if (window == nullptr)
        {
            return false;
        }
    }
    return PresentTo(window, frame);
}
} // namespace window_internal

#endif
