#ifndef ZPAD_H
#define ZPAD_H

// Virtual pads: game code holds one bound to a controller port and asks it
// about buttons and sticks; it answers only while bound and active. Six
// exist. The debug pad is a triggered pad: it binds to whichever port
// presses its combination (Z and start) and switches off on the next
// press there.

#include "xTypes.h"

class zPad;

class zPadAnalogControl
{
public:
    zPad* owner;
    s32 analogIndex; // 1 main stick, 2 second stick

    f32 GetX();
    f32 GetY();
    void Get(f32& x, f32& y);
    void Get(f32& x, f32& y, f32& angle, f32& magnitude);
    f32 GetMag();
    static f32 GetMag(f32 x, f32 y);
    f32 GetAngle();
    static f32 GetAngle(f32 x, f32 y);

private:
    // Both axes after the square dead zone, unscaled; false when the
    // control reads nothing.
    bool Raw(f32& x, f32& y);
};

constexpr s32 k_ZPAD_MAX = 6;
// Stick scaling: a square dead zone of 32 and full deflection at 110.
constexpr f32 k_ZPAD_STICK_DEAD = 32.0f;
constexpr f32 k_ZPAD_STICK_FULL = 110.0f;

class zPad
{
public:
    u8 used;
    u8 enable;
    u8 triggered;
    u32 key1;
    u32 key2;
    u32 key3;
    s32 padPort;
    zPadAnalogControl analog1;
    zPadAnalogControl analog2;

    zPad();

    static zPad* GetUnusedPad(bool debug);
    static zPad* GetTriggeredPad(u32 key1, u32 key2, u32 key3);
    static zPad* GetTriggeredPad(u32 key1, u32 key2);
    static zPad* GetDebugPad();
    // Makes a pad at `port` the debug pad when none has been triggered (a
    // development tool that needs one); the debug pad.
    static zPad* BindDebugPad(s32 port);
    static zPad* GetFirstUnused();
    static bool IsPadAtPort(s32 port, s32& index);
    static zPad* CreatePadAtPort(s32 port, bool debug);
    static void CheckPadTriggers();
    static void RefreshActivePad(s32 port);

    void Init();
    void ReleasePad();
    void EnablePad();
    void DisablePad();
    void DeactivateTRC();
    void Clear();

    bool Pressed(u32 mask);
    bool On(u32 mask);
    bool Released(u32 mask);
    bool PressedDirect(u32 mask);
    bool OnDirect(u32 mask);
    bool ReleasedDirect(u32 mask);
    bool Active();
    bool Enabled();

    s32 GetPadPort() const { return padPort; }
    zPadAnalogControl* GetAnalog1() { return &analog1; }
    zPadAnalogControl* GetAnalog2() { return &analog2; }

    bool KeyCheck();
    bool Toggle(s32& port);
};

extern zPad pads[k_ZPAD_MAX];
extern zPad* debugPad;

void zPadsInit();
void zPadsReleaseDebugAndDual();

#endif
