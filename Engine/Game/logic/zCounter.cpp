/*
 * Handles events for objects that hold a count, and keeps that count in range, in saves and in a
 * debug display. An increment or decrement changes the count and then sends the counter a second
 * event naming the result, which comes back through the same callback and settles count and state.
 * Events that set the count directly skip that second event. The asset supplies the starting
 * count, so a record needs its asset from init before a reset can restore it.
 */
#include "zCounter.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

#include <cmath>
#include <cstdio>

namespace
{
// The two 16-bit units are the count and the padding after it. With the 8-byte head they make up
// the 12 bytes in front of the links, so a new asset field needs a step here too.
const xPKRSchemaStep s_counterSchema[] = {xPKRS_BaseHead(), xPKRS_U16(2), xPKRS_Links(), xPKRS_End()};

// The parameter widget as a counter: only a counter of the scene counts
// (a widget may also be a plain asset, whose bytes are no counter record).
_xCounter* WidgetCounter(xBase* widget)
{
    if (widget == nullptr || widget->baseType != eBaseTypeCounter || zSceneFindObject(widget->id) != widget)
    {
        return nullptr;
    }
    return static_cast<_xCounter*>(widget);
}

// A float parameter as a count: truncated toward zero and kept within
// the count's range.
s16 CountFromParam(f32 value)
{
    // NaN has to be caught first: it fails both range tests below and would reach the cast, which
    // is undefined for values outside s16. In range, 3.9 gives 3 and -2.7 gives -2; 40000 gives
    // 32767.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 32767.0f)
    {
        return 32767;
    }
    if (value <= -32768.0f)
    {
        return -32768;
    }
    return (s16)value;
}

// After a step: an empty counter expires, a small count announces itself.
// The self-sent event is handled (and its links fire) before the links of
// the step that caused it.
void CountCheck(_xCounter* t)
{
    // Stepping from 1 to 0 sends the expired event. So does stepping from -5 to -4, and the
    // handler then puts the count at 0, so a negative count does not survive a step.
    if (t->count <= 0)
    {
        zEntEvent(t, t, eEventExpired);
    }
    else if (t->count <= 20)
    {
        // Relies on the twenty count events having consecutive numbers: a count of 5 sends
        // eEventCount1 + 4. The handler turns that back into 5, so the echo leaves the count as it
        // was.
        zEntEvent(t, t, (u32)(eEventCount1 + (t->count - 1)));
    }
}

#ifdef X_DEBUG
const char* StateText(u8 state)
{
    switch (state)
    {
    case k_XCOUNTER_IDLE:
        return "Idle";
    case k_XCOUNTER_EXPIRED:
        return "{r=1}Expired{~:r}";
    default:
        return "???";
    }
}

void RefreshStats(const tweak_info& ti)
{
    const _xCounter* t = static_cast<const _xCounter*>(ti.context);
    if (t == nullptr || t->asset == nullptr)
    {
        return;
    }
    std::snprintf(static_cast<char*>(ti.value), k_XCOUNTER_STATS_SIZE, "{f=2}{w*.5}{h*.5}%d/%d %s %s", t->count,
                  t->asset->count, StateText(t->state), xBaseIsEnabled(t) ? "Enabled" : "{r=1}Disabled{~:r}");
}

const tweak_callback s_statsCallback =
    tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RefreshStats);

void AddTweak(_xCounter* t)
{
    char name[128];
    const char* assetName = xSTAssetName(t->id);
    if (assetName != nullptr)
    {
        std::snprintf(name, sizeof(name), "Widgets|Counters|%s", assetName);
    }
    else
    {
        std::snprintf(name, sizeof(name), "Widgets|Counters|0x%08X", (unsigned)t->id);
    }
    tweak_info ti = {};
    ti.value = t->stats;
    ti.context = t;
    RefreshStats(ti);
    xDebugAddTweak(name, t->stats, &s_statsCallback, t, DTF_BUFFER);
}
#endif
} // namespace

void xCounterInit()
{
    xDebugRemoveTweak("Widgets|Counters");
}

void xCounterInit(void* b, void* asset)
{
    xCounterInit(static_cast<xBase*>(b), static_cast<xCounterAsset*>(asset));
}

void xCounterInit(xBase* b, xCounterAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (b == nullptr || asset == nullptr)
    {
        return;
    }
    _xCounter* t = static_cast<_xCounter*>(b);
    xBaseInit(t, &asset->base);
    t->eventFunc = xCounterEventCB;
    t->asset = asset;
    t->link = xBaseAssetLinks(asset, sizeof(xCounterAsset));
    t->state = k_XCOUNTER_IDLE;
    t->count = asset->count;
#ifdef X_DEBUG
    AddTweak(t);
#endif
}

void xCounterReset(xBase* b)
{
    _xCounter* t = static_cast<_xCounter*>(b);
    xASSERT((t));
    if (t == nullptr)
    {
        return;
    }
    xASSERT((t->asset));
    if (t->asset == nullptr)
    {
        return;
    }
    xBaseInit(t, &t->asset->base);
    t->link = xBaseAssetLinks(t->asset, sizeof(xCounterAsset));
    t->count = t->asset->count;
    t->state = k_XCOUNTER_IDLE;
}

void xCounterSave(_xCounter* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
    if (ent == nullptr || s == nullptr)
    {
        return;
    }
    // Base, state, count: xCounterLoad reads in this same order and with the same field types, so
    // a change here needs the matching change there.
    xBaseSave(ent, s);
    s->Write(ent->state);
    s->Write(ent->count);
}

void xCounterLoad(_xCounter* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
    if (ent == nullptr || s == nullptr)
    {
        return;
    }
    xBaseLoad(ent, s);
    s->Read(&ent->state);
    s->Read(&ent->count);
}

s32 xCounterEventCB(xBase*, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32)
{
    if (to == nullptr)
    {
        return 1;
    }
    xASSERT(to->baseType == eBaseTypeCounter);
    if (to->baseType != eBaseTypeCounter)
    {
        return 1;
    }
    _xCounter* t = static_cast<_xCounter*>(to);

    switch (toEvent)
    {
    case eEventIncrement:
        // The count stays within its 16 bits rather than wrapping to the
        // other end.
        if (t->count < 32767)
        {
            t->count++;
        }
        CountCheck(t);
        break;
    case eEventDecrement:
        if (t->count > -32768)
        {
            t->count--;
        }
        CountCheck(t);
        break;
    case eEventExpired:
        // The expired state lasts until a reset, a load or a new init, even if later increments
        // raise the count again.
        t->count = 0;
        t->state = k_XCOUNTER_EXPIRED;
        break;
    case eEventDebugReset:
    case eEventReset:
        t->state = k_XCOUNTER_IDLE;
        t->count = t->asset ? t->asset->count : 0;
        break;
    case eEventSetCount:
        // A counter given as widget wins over the float parameter; with neither, the count stays
        // as it is. CountCheck is not called, so setting 0 here does not expire the counter.
        if (const _xCounter* other = WidgetCounter(toParamWidget))
        {
            t->count = other->count;
        }
        else if (toParam != nullptr)
        {
            t->count = CountFromParam(toParam[0]);
        }
        break;
    case eEventSetCounterToCurrentLevel:
        t->count = (s16)zUIQuorvaliansGetCurrentSceneNumber();
        break;
    case eEventSetCounterToLevelStatus:
    {
        // The widget's count is the scene number to look up, and the answer replaces this
        // counter's own count: 2 for completed, 1 for unlocked only, 0 otherwise. Completed is
        // tested first, so a scene that is both gives 2.
        const _xCounter* level = WidgetCounter(toParamWidget);
        xVALIDATE(level != nullptr, 1);
        // Scene numbers outside the progression's table have no status.
        const s32 n = level->count;
        if (n < 0 || n >= Scene::MAX_SCENES)
        {
            t->count = 0;
        }
        else if (zUIQuorvaliansSceneIsCompleted((u32)n))
        {
            t->count = 2;
        }
        else if (zUIQuorvaliansSceneIsUnlocked((u32)n))
        {
            t->count = 1;
        }
        else
        {
            t->count = 0;
        }
        break;
    }
    case eEventCount0:
        t->count = 0;
        break;
    default:
        if (toEvent >= eEventCount1 && toEvent <= eEventCount20)
        {
            t->count = (s16)(toEvent - (eEventCount1 - 1));
        }
        break;
    }
    return 1;
}

void xCounterRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("CNTR"), s_counterSchema);
}
