#ifndef ZPLAYERINPUT_H
#define ZPLAYERINPUT_H

// The per-frame input record a player reads: both sticks and the four
// abstract buttons held, pressed and released, plus how long the player
// has done nothing.

#include "xTypes.h"

class zPad;

// Engine button bits of the four abstract buttons.
extern u32 BUTTON_JUMP;         // the console's A
extern u32 BUTTON_ACTION_MOVE;  // B
extern u32 BUTTON_CONTEXT_MOVE; // X
extern u32 BUTTON_OTHER_MOVE;   // Y

class zPlayerInput
{
public:
    struct AnalogStick
    {
        f32 x;
        f32 y;
    };

    struct Buttons
    {
        u8 jump;
        u8 actionMove;
        u8 contextMove;
        u8 otherMove;
    };

    AnalogStick stick1;
    AnalogStick stick2;
    Buttons on;
    Buttons pressed;
    Buttons released;
    zPad* mPad;
    f32 mActionTimer; // seconds without an action button or main-stick movement

    zPlayerInput();
    ~zPlayerInput();

    void Clear();
    void SetPad(zPad* pad);
    void Release();
    zPad* GetPad() { return mPad; }
    void Update(f32 dt);
    void GetAnalog1(f32& x, f32& y, f32& angle, f32& magnitude);

private:
    void HumanPlayerUpdate(f32 dt);
};

#endif
