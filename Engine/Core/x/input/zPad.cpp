// Virtual pads.

#include "zPad.h"

#include "xDebug.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xPad.h"
#include "xTRC.h"

#include <algorithm>
#include <cmath>

// Hands out virtual pads from a fixed pool and ties each to a hardware port through padPort, with
// -1 for none. Creating a pad also moves the port's controller state to active, except for debug
// pads. Button and stick reads look up mPad by that port and give nothing while the pad is
// disabled or its controller is missing. Triggered pads start without being enabled and wait for
// CheckPadTriggers to see their key combination, which binds them to the port it came from.
// RefreshActivePad takes pads away from ports whose controller is gone.
zPad pads[k_ZPAD_MAX];
zPad* debugPad = nullptr;

namespace
{
bool DebugControlsOn()
{
    return xglobals && xglobals->enableDebugControls;
}

bool PortValid(s32 port)
{
    return port >= 0 && port < k_XPAD_MAX;
}
} // namespace

zPad::zPad()
{
    Init();
}

void zPad::Init()
{
    used = 0;
    enable = 0;
    triggered = 0;
    key1 = 0;
    key2 = 0;
    key3 = 0;
    padPort = -1;
    // The sticks point back at their pad to find its port, so a copied zPad would have sticks that
    // still read through the original.
    analog1.owner = this;
    analog1.analogIndex = 1;
    analog2.owner = this;
    analog2.analogIndex = 2;
}

void zPadsInit()
{
    for (zPad& pad : pads)
    {
        // Must precede Init, which resets padPort to -1 and with it the only link to the
        // controller entry to be released.
        pad.DeactivateTRC();
        pad.Init();
    }
    zPadsReleaseDebugAndDual();
}

void zPadsReleaseDebugAndDual()
{
    if (debugPad)
    {
        debugPad->ReleasePad();
        // A released triggered pad must not answer its combination any
        // more when it is handed out again.
        debugPad->Init();
        debugPad = nullptr;
    }
}

// Does not reserve the pad: until the caller sets used, a second call returns the same one.
zPad* zPad::GetFirstUnused()
{
    for (zPad& pad : pads)
    {
        if (!pad.used)
        {
            return &pad;
        }
    }
    xFAIL("Ran out of virtual pads, this is bad.");
    return nullptr;
}

bool zPad::IsPadAtPort(s32 port, s32& index)
{
    for (s32 i = 0; i < k_ZPAD_MAX; i++)
    {
        if (pads[i].used && pads[i].padPort == port)
        {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

zPad* zPad::GetUnusedPad(bool debug)
{
    if (!xglobals || !xglobals->firstStartPressed)
    {
        return nullptr;
    }
    for (s32 port = 0; port < k_XPAD_MAX; port++)
    {
        // Debug pads take controllers that are plugged in but not playing, normal pads those
        // already active. The lowest free port wins.
        bool qualifies = debug ? xTRCPadIsPort(port, TRC_PadInserted) : xTRCPadIsPort(port, TRC_PadActive);
        s32 index;
        if (qualifies && !IsPadAtPort(port, index))
        {
            return CreatePadAtPort(port, debug);
        }
    }
    if (!debug && !DebugControlsOn())
    {
        xFAIL("No available ports to create a new pad !");
    }
    return nullptr;
}

zPad* zPad::CreatePadAtPort(s32 port, bool debug)
{
    zPad* pad = GetFirstUnused();
    if (!pad || !PortValid(port))
    {
        return nullptr;
    }
    pad->enable = 1;
    pad->used = 1;
    pad->padPort = port;
    pad->triggered = 0;
    pad->key1 = pad->key2 = pad->key3 = 0;
    if (!debug)
    {
        // A port that is pre-inserted or missing in play keeps its state, so the return sequence
        // in xTRCUpdate is not cut short.
        if (!xTRCPadPortWasActive(port))
        {
            xTRCPadSetStatePadPort(port, TRC_PadActive);
            xTRCPadReOrder();
        }
        xPadUpdate(port, 0.0f);
        xPadEnable(port);
    }
    // Runs after the state change because it strips pads from ports that are only inserted and
    // whose hardware is not enabled. A debug pad leaves the port inserted, so it can lose its
    // binding right here; the return line checks for that and gives null.
    RefreshActivePad(port);
    return pad->used && pad->padPort == port ? pad : nullptr;
}

// Reserves the pad but leaves it disabled and without a port until its combination is pressed. A
// key of 0 is not part of the combination.
zPad* zPad::GetTriggeredPad(u32 k1, u32 k2, u32 k3)
{
    zPad* pad = GetFirstUnused();
    if (!pad)
    {
        return nullptr;
    }
    pad->used = 1;
    pad->enable = 0;
    pad->triggered = 1;
    pad->key1 = k1;
    pad->key2 = k2;
    pad->key3 = k3;
    return pad;
}

zPad* zPad::GetTriggeredPad(u32 k1, u32 k2)
{
    return GetTriggeredPad(k1, k2, 0);
}

zPad* zPad::GetDebugPad()
{
    if (!debugPad)
    {
        debugPad = GetTriggeredPad(k_XPAD_E, k_XPAD_START);
    }
    return debugPad;
}

// An existing debug pad is returned as it is, even when it sits on another port.
zPad* zPad::BindDebugPad(s32 port)
{
    if (!debugPad)
    {
        debugPad = CreatePadAtPort(port, true);
    }
    return debugPad;
}

void zPad::ReleasePad()
{
    used = 0;
    enable = 0;
    padPort = -1;
}

void zPad::EnablePad()
{
    enable = 1;
    RefreshActivePad(padPort);
}

void zPad::DisablePad()
{
    enable = 0;
    RefreshActivePad(padPort);
}

void zPad::DeactivateTRC()
{
    if (PortValid(padPort) && xTRCPadIsPort(padPort, TRC_PadActive))
    {
        xTRCPadSetStatePadPort(padPort, TRC_PadInserted);
    }
}

void zPad::Clear()
{
    if (PortValid(padPort))
    {
        mPad[padPort].pressed = 0;
    }
}

void zPad::RefreshActivePad(s32 port)
{
    // Only the inserted state leads to a release. A pad lost in play is in the missing state, so
    // its virtual pad stays bound and the player gets it back on return.
    if (!PortValid(port) || mPad[port].state == ePad_Enabled || !xTRCPadIsPort(port, TRC_PadInserted))
    {
        return;
    }
    for (zPad& pad : pads)
    {
        if (pad.padPort == port)
        {
            pad.padPort = -1;
            pad.used = 0;
            pad.enable = 0;
            pad.triggered = 0;
            pad.key1 = 0;
            pad.key2 = 0;
        }
    }
}

bool zPad::Enabled()
{
    if (PortValid(padPort))
    {
        _tagTRCState s = xTRCPadGetStatePort(padPort);
        // Missing and pre-inserted controllers fail here, which silences the player's input until
        // the pad has come back, without touching enable.
        if (s != TRC_PadActive && s != TRC_PadInserted)
        {
            return false;
        }
    }
    return used && enable;
}

bool zPad::Active()
{
    return Enabled();
}

bool zPad::PressedDirect(u32 mask)
{
    return PortValid(padPort) && (mPad[padPort].pressed & mask) != 0;
}

bool zPad::OnDirect(u32 mask)
{
    return PortValid(padPort) && (mPad[padPort].on & mask) != 0;
}

bool zPad::ReleasedDirect(u32 mask)
{
    return PortValid(padPort) && (mPad[padPort].released & mask) != 0;
}

bool zPad::Pressed(u32 mask)
{
    return Active() && PressedDirect(mask);
}

bool zPad::On(u32 mask)
{
    return Active() && OnDirect(mask);
}

bool zPad::Released(u32 mask)
{
    return Active() && ReleasedDirect(mask);
}

bool zPad::KeyCheck()
{
    if (!PortValid(padPort))
    {
        return false;
    }
    const _tagxPad& p = mPad[padPort];
    // At least one key must be newly pressed while all are held. Holding the first and then
    // pressing the second fires once; on later frames both are held but neither is new, so it does
    // not repeat.
    bool any = (key1 & p.pressed) || (key2 & p.pressed) || (key3 & p.pressed);
    bool all = (!key1 || (key1 & p.on)) && (!key2 || (key2 & p.on)) && (!key3 || (key3 & p.on));
    return any && all;
}

bool zPad::Toggle(s32& port)
{
    if (!triggered || !DebugControlsOn())
    {
        return false;
    }
    // KeyCheck reads through padPort, so each port is tried by setting it temporarily. Both exits
    // must restore it, or the pad would appear bound to the probed port.
    s32 saved = padPort;
    for (s32 p = 0; p < k_XPAD_MAX; p++)
    {
        padPort = p;
        if (KeyCheck())
        {
            padPort = saved;
            port = p;
            return true;
        }
    }
    padPort = saved;
    return false;
}

void zPad::CheckPadTriggers()
{
    // Lost ports are cleared first, so a pad whose controller is gone is no longer used when the
    // triggers are tested.
    for (s32 p = 0; p < k_XPAD_MAX; p++)
    {
        RefreshActivePad(p);
    }
    for (zPad& pad : pads)
    {
        s32 port;
        if (!pad.used || !pad.triggered || !pad.Toggle(port))
        {
            continue;
        }
        pads[port].Clear();
        // The combination on the pad's own port switches it off; from another port, or while it is
        // off, it moves the pad there and switches it on.
        if (pad.Active() && pad.padPort == port)
        {
            pad.enable = 0;
        }
        else
        {
            pad.enable = 0;
            pad.padPort = port;
            pad.enable = 1;
        }
    }
}

// Gives both axes negated, or zeros and false when the pad is inactive or the stick rests.
bool zPadAnalogControl::Raw(f32& x, f32& y)
{
    x = 0.0f;
    y = 0.0f;
    if (!owner || !PortValid(owner->padPort) || !owner->Active())
    {
        return false;
    }
    const _tagPadAnalog& s = analogIndex == 1 ? mPad[owner->padPort].analog1 : mPad[owner->padPort].analog2;
    f32 ax = -(f32)s.x;
    f32 ay = -(f32)s.y;
    // The stick counts as resting only when both axes are inside the dead zone. Once one is
    // outside, the other passes unchanged however small it is, and nothing is rescaled.
    if (std::fabs(ax) < k_ZPAD_STICK_DEAD && std::fabs(ay) < k_ZPAD_STICK_DEAD)
    {
        return false;
    }
    x = ax;
    y = ay;
    return true;
}

f32 zPadAnalogControl::GetX()
{
    f32 x, y;
    // The result can be ignored because Raw has already set both values to 0 when it fails.
    Raw(x, y);
    return std::clamp(x / k_ZPAD_STICK_FULL, -1.0f, 1.0f);
}

f32 zPadAnalogControl::GetY()
{
    f32 x, y;
    Raw(x, y);
    return std::clamp(y / k_ZPAD_STICK_FULL, -1.0f, 1.0f);
}

void zPadAnalogControl::Get(f32& x, f32& y)
{
    x = GetX();
    y = GetY();
}

void zPadAnalogControl::Get(f32& x, f32& y, f32& angle, f32& magnitude)
{
    Get(x, y);
    angle = GetAngle(x, y);
    magnitude = GetMag(x, y);
}

f32 zPadAnalogControl::GetMag()
{
    return GetMag(GetX(), GetY());
}

f32 zPadAnalogControl::GetMag(f32 x, f32 y)
{
    // The larger axis and not the length: 0.6 and 0.8 give 0.8, and a full diagonal gives 1.
    return std::max(std::fabs(x), std::fabs(y));
}

f32 zPadAnalogControl::GetAngle()
{
    return GetAngle(GetX(), GetY());
}

f32 zPadAnalogControl::GetAngle(f32 x, f32 y)
{
    // x goes in first, where the standard atan2 takes y.
    return xatan2(x, y);
}
