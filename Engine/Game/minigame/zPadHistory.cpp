#include "zPadHistory.h"

#include "iTime.h"
#include "OSReport.h"
#include "xDebug.h"
#include "xMath.h"
#include "xSettings.h"

#include <cmath>
#include <cstring>

namespace
{
// Samples of a reset ring lie in the future, so the detector ignores them.
constexpr f32 k_FUTURE = 9.99e9f;
// A change larger than a quarter turn is taken as crossing the 0/2pi seam.
constexpr f32 maxRot = 1.5707964f;
constexpr f32 k_TWO_PI = 6.2831855f;
constexpr s32 k_WINDOW = 15;
constexpr f32 k_STIR_MIN = 0.1f;
} // namespace

void PadHistory::Reset()
{
    input = value;
    std::memset(value, 0, sizeof(value));
    for (PadValue& v : value)
    {
        v.t = k_FUTURE;
    }
}

void PadHistory::Update(f32)
{
    if (input == nullptr)
    {
        Reset();
    }
    const _tagxPad& pad = mPad[0];
    input->t = iTimeGetGame();
    input->on = pad.on;
    input->stick[0] = pad.analog[0];
    input->stick[1] = pad.analog[1];
    input++;
    if (input == value + k_SIZE)
    {
        input = value;
    }
}

void PadHistory::DetectStirring(f32, _tagxPad*, s32 stick)
{
    if (input == nullptr)
    {
        return;
    }
    const f32 now = iTimeGetGame();
    s32 idx = static_cast<s32>(input - value);
    s32 skipped = 0;
    while (skipped < k_SIZE && value[idx].t < now - 1.0f)
    {
        idx = (idx + 1) % k_SIZE;
        skipped++;
    }
    if (skipped == k_SIZE)
    {
        OSReport("bite me!\n");
        return;
    }

    f32 prev = value[idx].stick[stick].ang;
    f32 incStart = value[idx].t;
    f32 decStart = value[idx].t;
    s32 incRun = 0, decRun = 0, bestInc = 0, bestDec = 0;
    f32 incDuration = 0.0f, decDuration = 0.0f;
    f32 window[k_WINDOW] = {};
    f32 smooth = 0.0f;
    idx = (idx + 1) % k_SIZE;

    // The walk ends at the newest sample: past it the ring holds the
    // oldest ones again, which lie outside the last second.
    const s32 end = static_cast<s32>(input - value);
    for (s32 n = 0; n < k_SIZE && idx != end; n++, idx = (idx + 1) % k_SIZE)
    {
        const PadValue& v = value[idx];
        if (!(v.t <= now))
        {
            break;
        }
        const f32 ang = v.stick[stick].ang;
        f32 delta = ang - prev;
        if (delta > maxRot)
        {
            delta -= k_TWO_PI;
        }
        else if (delta < -maxRot)
        {
            delta += k_TWO_PI;
        }
        incRun = delta > 0.0f ? incRun + 1 : 0;
        decRun = delta < 0.0f ? decRun + 1 : 0;
        if (incRun > bestInc)
        {
            bestInc = incRun;
            incDuration = v.t - incStart;
        }
        if (decRun > bestDec)
        {
            bestDec = decRun;
            decDuration = v.t - decStart;
        }
        if (incRun == 0)
        {
            incStart = v.t;
        }
        if (decRun == 0)
        {
            decStart = v.t;
        }
        prev = ang;

        // The sum covers the 14 older entries; the newest delta joins the
        // window after it.
        f32 sum = 0.0f;
        for (s32 i = 0; i < k_WINDOW - 1; i++)
        {
            window[i] = window[i + 1];
            sum += window[i];
        }
        window[k_WINDOW - 1] = delta;
        smooth = sum / k_WINDOW;
    }

    const f32 frequency = std::fabs(VBLANKS_PER_SEC * smooth / k_TWO_PI);
    isStirring = frequency > k_STIR_MIN;
    stirringFrequency = frequency;
    stirringDuration = incDuration > decDuration ? incDuration : decDuration;
}

bool PadHistory::IsStirring(f32& frequency, f32& duration) const
{
    if (isStirring)
    {
        frequency = stirringFrequency;
        duration = stirringDuration;
    }
    return isStirring != 0;
}

void PadHistory::Render()
{
}
