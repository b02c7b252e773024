/*
 * Plays the timelines of events stored behind script assets. A script record holds a clock, a
 * state and a cursor into the asset's event array; zScriptUpdate hands a time window to
 * zScriptExecuteEvents, which moves the cursor and sends what is due, and then advances the clock.
 * Events a script sends to itself come back through zScriptEventCB and may change state, clock and
 * cursor in the middle of a walk, so the return value tells the caller whether it may still
 * advance the clock. The cursor relies on events sorted by ascending time.
 */
#include "zScript.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xPad.h"
#include "xSerial.h"
#include "xTRC.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"

f32 zScriptAccelFactor = 100.0f;

namespace
{
const xPKRSchemaStep s_scriptEventSchema[] = {xPKRS_F32(1), xPKRS_U32(2), xPKRS_F32(4),
                                              xPKRS_U32(1), xPKRS_U8(4),  xPKRS_End()};
const xPKRSchemaStep s_scriptSchema[] = {
    xPKRS_BaseHead(), xPKRS_F32(1), xPKRS_U32(1), xPKRS_U8(4), xPKRS_Tail(12, 4, s_scriptEventSchema),
    xPKRS_Links(),    xPKRS_End()};

// Button of the first active controller that speeds scripts up.
constexpr u32 k_ACCEL_BUTTON = 0x100;

xScriptEventAsset* FirstEvent(_zScript* t)
{
    return zScriptEvents(t->tasset);
}

xScriptEventAsset* EndEvent(_zScript* t)
{
    // One past the last event; equal to FirstEvent for an empty timeline, which therefore expires
    // on its first walk.
    return zScriptEvents(t->tasset) + t->tasset->eventCount;
}

#ifdef X_DEBUG
const char* ScriptName(_zScript* t)
{
    return xSTAssetNameOrID(t->id);
}

// Timeline events must come in ascending time.
void CheckOrder(_zScript* t, const xScriptEventAsset* ev)
{
    const xScriptEventAsset* first = FirstEvent(t);
    if (ev == first)
    {
        xASSERTMSG(ev->time >= 0.0f, "The script %s is not in order! The first event has a bad time: %f ",
                   ScriptName(t), (double)ev->time);
    }
    else
    {
        xASSERTMSG(ev->time >= ev[-1].time,
                   "The script %s is not in order! Event number %i is at time %f where the time for the event before "
                   "it is %f ",
                   ScriptName(t), (s32)(ev - first), (double)ev->time, (double)ev[-1].time);
    }
}
#endif

// The parameter widget of a timeline event: a scene object, else a plain
// asset, else none.
xBase* EventWidget(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    if (xBase* b = zSceneFindObject(id))
    {
        return b;
    }
    return static_cast<xBase*>(xSTFindAsset(id));
}

bool AccelHeld()
{
    if (!globals.settings.AccelScripts)
    {
        return false;
    }
    s32 port = -1;
    if (!xTRCPadGetPadPort(port, TRC_PadActive) || port < 0 || port >= k_XPAD_MAX)
    {
        return false;
    }
    return (mPad[port].on & k_ACCEL_BUTTON) != 0;
}
} // namespace

void zScriptInit(void* b, void* asset)
{
    zScriptInit(static_cast<xBase*>(b), static_cast<xScriptAsset*>(asset));
}

void zScriptInit(xBase* b, xScriptAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (b == nullptr || asset == nullptr)
    {
        return;
    }
    _zScript* t = static_cast<_zScript*>(b);
    xBaseInit(t, &asset->base);
    t->eventFunc = zScriptEventCB;
    t->tasset = asset;
    // The links start behind the variable-length event array: with 3 events that is 20 + 3 * 36 =
    // 128 bytes into the asset.
    t->link = xBaseAssetLinks(asset, (u32)(sizeof(xScriptAsset) + sizeof(xScriptEventAsset) * asset->eventCount));
    zScriptReset(t);
#ifdef X_DEBUG
    xDebugAddTweak("Temp|script_accel", &zScriptAccelFactor, 1.0f, 1000000000.0f, nullptr, nullptr, 0);
#endif
}

void zScriptReset(_zScript* ent)
{
    xASSERT(ent);
    if (ent == nullptr)
    {
        return;
    }
    xASSERT(ent->tasset);
    if (ent->tasset == nullptr)
    {
        return;
    }
    // Besides rewinding and stopping the script, this puts the asset's scale factor back in place
    // of one set by an event.
    xBaseReset(ent, &ent->tasset->base);
    ent->time = 0.0f;
    ent->current = FirstEvent(ent);
    ent->state = k_ZSCRIPT_STOPPED;
    ent->scaleFactor = ent->tasset->scaleFactor;
}

void zScriptSave(_zScript* ent, xSerial* s)
{
    // Clock, state, cursor and scale factor are not written here, and zScriptLoad matches by
    // reading the base part alone.
    xBaseSave(ent, s);
}

void zScriptLoad(_zScript* ent, xSerial* s)
{
    xBaseLoad(ent, s);
}

s32 zScriptEventCB(xBase*, xBase* to, u32 toEvent, const f32* toParam, xBase*, u32)
{
    if (to == nullptr)
    {
        return 1;
    }
    xASSERT(to->baseType == eBaseTypeScript);
    if (to->baseType != eBaseTypeScript)
    {
        return 1;
    }
    _zScript* t = static_cast<_zScript*>(to);
    if (t->tasset == nullptr)
    {
        return 1;
    }

    switch (toEvent)
    {
    case eEventRun:
        t->state = k_ZSCRIPT_RUNNING;
        // Only a clock at the very start sends the opening window; a script stopped at 3.5 and run
        // again goes on from 3.5.
        if (t->time == 0.0f)
        {
            // The events at 0 go out at once; the clock then stands just
            // past them.
            zScriptExecuteEvents(t, 0.0f, k_ZSCRIPT_START_TIME);
            // One of those events may have stopped or reset the script, and the clock must then
            // stay as that event left it.
            if (t->state == k_ZSCRIPT_RUNNING)
            {
                t->time = k_ZSCRIPT_START_TIME;
            }
        }
        break;
    case eEventStop:
        if (t->state == k_ZSCRIPT_RUNNING || t->state == k_ZSCRIPT_PAUSED)
        {
            t->state = k_ZSCRIPT_STOPPED;
        }
        break;
    case eEventPause:
        if (t->state == k_ZSCRIPT_RUNNING)
        {
            t->state = k_ZSCRIPT_PAUSED;
        }
        break;
    case eEventUnpause:
        if (t->state == k_ZSCRIPT_PAUSED)
        {
            t->state = k_ZSCRIPT_RUNNING;
        }
        break;
    case eEventExpired:
        // The reset also stops the script, so the loop flag can set it running only afterwards.
        zScriptReset(t);
        xBaseEnable(t);
        if (t->tasset->loop)
        {
            t->state = k_ZSCRIPT_RUNNING;
        }
        break;
    case eEventScriptReset:
    case eEventDebugReset:
    case eEventReset:
        zScriptReset(t);
        break;
    case eEventSetScaleFactor:
        if (toParam != nullptr)
        {
            t->scaleFactor = toParam[0];
        }
        break;
    case eEventTimerSet:
        if (toParam != nullptr)
        {
            // Events before the new time are passed over by the next walk.
            t->time = toParam[0];
            t->current = FirstEvent(t);
        }
        break;
    default:
        break;
    }
    return 1;
}

bool zScriptExecuteEvents(_zScript* script, f32 from, f32 to)
{
    xASSERT(script);
    if (script == nullptr || script->tasset == nullptr)
    {
        return true;
    }
    xScriptEventAsset* const end = EndEvent(script);
    if (script->current == nullptr)
    {
        script->current = FirstEvent(script);
    }
    while (script->current < end)
    {
        xScriptEventAsset* ev = script->current;
#ifdef X_DEBUG
        CheckOrder(script, ev);
#endif
        if (ev->time < from)
        {
            script->current++;
            continue;
        }
        // The window excludes its end: an event at exactly `to` keeps the cursor and waits for a
        // later walk. Since the list ascends, nothing behind it can be due either.
        if (ev->time >= to)
        {
            return false;
        }

        // A disabled or no-op event, or one whose target is not in the scene, sends nothing but
        // still falls through to the cursor step below.
        if (ev->paramEvent != eEventScriptNoop && ev->enabled != 0)
        {
            u32 targetID = ev->widget;
            if (targetID == k_XBASE_ID_THIS_PLAYER)
            {
                xASSERTMSG(ev->time == 0.0f, "Trying to use 'THIS_PLYR' at non time zero");
                targetID = gThisPlayer;
            }
            xBase* target = zSceneFindObject(targetID);
            if (target != nullptr)
            {
                xBase* widget = EventWidget(ev->paramWidget);
                if (target == script)
                {
                    // The script may reset or stop itself: it is past this
                    // event before it hears it.
                    script->current++;
                    // Moving the cursor after this call would undo a reset, which puts it back on
                    // the first event: the next walk would then begin at the second.
                    zEntEvent(script, 0, target, ev->paramEvent, ev->param, widget, ev->paramWidget, FE_NO);
                    return true;
                }
                zEntEvent(script, 0, target, ev->paramEvent, ev->param, widget, ev->paramWidget, FE_NO);
            }
        }

        // Another object may have stopped or reset this script in response. Returning before the
        // increment keeps a reset cursor on the first event.
        if (script->state == k_ZSCRIPT_STOPPED)
        {
            return true;
        }
        script->current++;
    }
    // Reached only with the whole list passed, either in the walk that sent the last event or,
    // when that was a self event, in a later one. The Expired case of zScriptEventCB resets the
    // script, so the true below keeps the caller from advancing the fresh clock.
    zEntEvent(script, eEventExpired);
    return true;
}

void zScriptUpdate(xBase* b, xScene* sc, f32 dt)
{
    xASSERT(b);
    if (b == nullptr)
    {
        return;
    }
    _zScript* t = static_cast<_zScript*>(b);
    if (t->state != k_ZSCRIPT_RUNNING || t->tasset == nullptr)
    {
        return;
    }
    if (AccelHeld())
    {
        dt *= zScriptAccelFactor;
        const zScene* s = static_cast<const zScene*>(sc);
        // At most one script equals the head of the scene's script list, so the message is not
        // repeated for every running script.
        if (s != nullptr && s->baseList[eBaseTypeScript] == static_cast<void*>(t))
        {
            xprintf("{g=0}AccelScripts = %.2f{~:g}\n", (double)zScriptAccelFactor);
        }
    }
    if (zScriptExecuteEvents(t, t->time, t->time + dt))
    {
        // A self event, a stop or the expiry: the clock waits this frame.
        return;
    }
    xASSERT(t->scaleFactor);
    if (t->scaleFactor == 0.0f)
    {
        // A zero factor would send the clock to infinity.
        return;
    }
    // The factor divides: at 2, a step of 0.5 seconds moves the clock by 0.25.
    t->time += dt / t->scaleFactor;
}

void zScriptRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SCRP"), s_scriptSchema);
}
