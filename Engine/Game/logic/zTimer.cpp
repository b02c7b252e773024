/*
 * Counts seconds down for timer objects and raises an expiry event at zero. Loading and resetting
 * both leave a timer idle with a start time from GetRandomizedTime; a Run event starts it,
 * xTimerUpdate subtracts the frame time while it runs, and the expiry event handled by
 * xTimerEventCB makes it idle again. Running out does not refill the time: that takes a reset or
 * an event that sets or adds seconds. Save and load carry the state and the remaining time besides
 * the base part.
 */
#include "zTimer.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xRand.h"
#include "xSerial.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>

namespace
{
const xPKRSchemaStep s_timerSchema[] = {xPKRS_BaseHead(), xPKRS_F32(2), xPKRS_Links(), xPKRS_End()};

// The random range in whole milliseconds. A negative or unreadable range
// means no variation; a huge one is held where twice it still fits in 32
// bits.
u32 RangeMilliseconds(f32 range)
{
    const f32 ms = range * 1000.0f;
    // The negated test also catches NaN, for which >= is false, so the cast at the end never sees
    // it.
    if (!(ms >= 1.0f))
    {
        return 0;
    }
    if (ms >= 2147483647.0f)
    {
        return 0x7FFFFFFFu;
    }
    return (u32)ms;
}
} // namespace

f32 GetRandomizedTime(xTimerAsset* tasset)
{
    xASSERT(tasset);
    if (!tasset)
    {
        return 0.0f;
    }
    const u32 r = RangeMilliseconds(tasset->randomRange);
    // Returning here also keeps the modulo below from dividing by zero.
    if (r == 0)
    {
        return tasset->seconds;
    }
    const u32 n = xrand_RandomInt32();
    // A range of 0.5 gives r = 500: the remainder runs from 0 to 999 and the offset from -500 to
    // 499, so 10 seconds become 9.5 to 10.499. The signed 64-bit type lets the offset go below
    // zero.
    const s64 offset = (s64)(n % (2 * r)) - (s64)r;
    return tasset->seconds + (f32)offset / 1000.0f;
}

void xTimerInit(void* b, void* asset)
{
    xTimerInit(static_cast<xBase*>(b), static_cast<xTimerAsset*>(asset));
}

void xTimerInit(xBase* b, xTimerAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (!b || !asset)
    {
        return;
    }
    xTimer* t = static_cast<xTimer*>(b);
    xBaseInit(t, &asset->base);
    t->eventFunc = xTimerEventCB;
    t->tasset = asset;
    t->link = xBaseAssetLinks(asset, sizeof(xTimerAsset));
    t->state = k_XTIMER_IDLE;
    t->secondsLeft = GetRandomizedTime(asset);
}

void xTimerReset(xTimer* t)
{
    xASSERT(t);
    if (!t)
    {
        return;
    }
    xASSERTMSG(t->tasset, "t->tasset");
    if (!t->tasset)
    {
        return;
    }
    xBaseReset(t, &t->tasset->base);
    t->state = k_XTIMER_IDLE;
    t->secondsLeft = GetRandomizedTime(t->tasset);
}

void xTimerSave(xTimer* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
    if (!ent || !s)
    {
        return;
    }
    xBaseSave(ent, s);
    // xTimerLoad has to read these in the same order and with the same types.
    s->Write(ent->state);
    s->Write(ent->secondsLeft);
}

void xTimerLoad(xTimer* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
    if (!ent || !s)
    {
        return;
    }
    xBaseLoad(ent, s);
    s->Read(&ent->state);
    s->Read(&ent->secondsLeft);
}

s32 xTimerEventCB(xBase*, xBase* to, u32 toEvent, const f32* toParam, xBase*, u32)
{
    xASSERT(to);
    if (!to)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeTimer, "to->baseType == eBaseTypeTimer");
    if (to->baseType != eBaseTypeTimer)
    {
        return 1;
    }
    xTimer* t = static_cast<xTimer*>(to);
    switch (toEvent)
    {
    case eEventRun:
        // The remaining time is untouched, so a stopped timer picks up where it was.
        t->state = k_XTIMER_RUNNING;
        break;
    case eEventStop:
        if (t->state == k_XTIMER_RUNNING)
        {
            t->state = k_XTIMER_IDLE;
        }
        break;
    case eEventExpired:
        t->state = k_XTIMER_IDLE;
        break;
    case eEventDebugReset:
    case eEventReset:
        xTimerReset(t);
        break;
    case eEventTimerSet:
        if (toParam)
        {
            t->secondsLeft = toParam[0];
        }
        break;
    case eEventTimerAdd:
        if (toParam)
        {
            t->secondsLeft += toParam[0];
        }
        break;
    default:
        break;
    }
    return 1;
}

void xTimerUpdate(xBase* to, xScene* sc, f32 dt)
{
    xASSERT(to);
    xASSERT(sc);
    if (!to || !sc)
    {
        return;
    }
    xASSERTMSG(to->baseType == eBaseTypeTimer, "t->baseType == eBaseTypeTimer");
    if (to->baseType != eBaseTypeTimer)
    {
        return;
    }
    xTimer* t = static_cast<xTimer*>(to);
    if (t->state != k_XTIMER_RUNNING)
    {
        return;
    }
    t->secondsLeft -= dt;
    // A frame may overshoot zero, hence the test for at or below it. The expiry event sets the
    // timer idle, which keeps later frames from sending it again.
    if (t->secondsLeft <= 0.0f)
    {
        zEntEvent(t, t, eEventExpired);
    }
}

void zTimerDebugModeCB()
{
#ifdef X_DEBUG
    zScene* s = globals.sceneCur;
    if (!s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (!b || b->baseType != eBaseTypeTimer)
        {
            continue;
        }
        const xTimer* t = static_cast<const xTimer*>(b);
        const char* state = t->state == 0 ? "Idle" : t->state == 1 ? "Run" : t->state == 2 ? "Expired" : "???";
        xprintf("%s %s (sec=%f)\n", zSceneGetName(b), state, (double)t->secondsLeft);
    }
#endif
}

void xTimerRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("TIMR"), s_timerSchema);
}
