#ifndef ZPADHISTORY_H
#define ZPADHISTORY_H

// The last 300 frames of the first controller, and the stirring detector
// over them: whether the left stick has been turning steadily in circles
// during the last second, how fast (turns per second) and for how long.

#include "xPad.h"
#include "xTypes.h"

struct PadValue
{
    f32 t;                // game time of the sample, seconds
    u32 on;               // held-button mask
    analog_data stick[2]; // left and right stick
};

struct PadHistory
{
    static constexpr s32 k_SIZE = 300;

    PadValue value[k_SIZE];
    PadValue* input; // slot written next (the oldest sample); null until the first update
    u8 isStirring;
    f32 stirringFrequency; // turns per second, never negative
    f32 stirringDuration;  // seconds

    void Reset();
    void Update(f32 dt);
    void DetectStirring(f32 dt, _tagxPad* pad, s32 stick);
    bool IsStirring(f32& frequency, f32& duration) const;
    void Render();
};

#endif
