/*
 * Delivers an event to one object and then, depth first, to the objects its matching links name.
 * The short zEntEvent forms look up a name or id where needed, fill the absent arguments with null
 * or 0 and end in the long form, which calls itself for the links. Nothing is queued: a call
 * returns only when the whole chain below it has run. Nested deliveries share one depth counter,
 * and with X_DEBUG a delivery is logged before its receiver's callback runs.
 */
#include "zEvent.h"

#include "OSReport.h"
#include "iDebug.h"
#include "iFile.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xOutput.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zMain.h"
#include "zScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern const char* const sEventTable[eEventCount];
extern const u32 sEventTableCount;

u32 gThisPlayer = 0;
u32 gThisCameraTarget = 0;
// Nonzero also sends new log lines to DBprintf; the log in memory is kept either way.
s32 g_dbdisp_stdlog = 0;

namespace
{
// Deliveries now on the stack, started by links or by callbacks that send. A return placed after
// the increment must take its 1 back, or the count creeps up until deliveries are refused.
s32 reentrantCount = 0;

#ifdef X_DEBUG
bool s_logReady = false;

void LogReady()
{
    if (!s_logReady)
    {
        s_logReady = true;
        for (s32 i = 0; i < k_ZEVENT_LOG_LINES; i++)
        {
            zEventLogBuf[i][0] = '\0';
        }
    }
}

// "name addr ADDRESS id ID" of one object.
void ObjectPart(char* out, size_t size, const xBase* b)
{
    const char* name = xSTAssetName(b->id);
    std::snprintf(out, size, "%s addr %08llX id %08X", name ? name : "", (unsigned long long)(std::uintptr_t)b, b->id);
}

// Holds an open file only while s_logFileOn is true, so the two must change together.
tag_xFile s_logFile;
bool s_logFileOn = false;

// An object as the log file names it: its asset name, else its id.
void FileName(char* out, size_t size, const xBase* b)
{
    if (b == nullptr)
    {
        std::snprintf(out, size, "-");
        return;
    }
    const char* name = xSTAssetName(b->id);
    if (name != nullptr && name[0] != '\0')
    {
        std::snprintf(out, size, "%s", name);
    }
    else
    {
        std::snprintf(out, size, "0x%08X", b->id);
    }
}

void LogDeliveryToFile(const xBase* from, const xBase* to, u32 toEvent)
{
    char sender[64];
    char receiver[64];
    FileName(sender, sizeof(sender), from);
    FileName(receiver, sizeof(receiver), to);
    char line[256];
    const int n =
        std::snprintf(line, sizeof(line), "%u\t%s\t%s\t%s\n", gFrameCount, sender, zEventName(toEvent), receiver);
    if (n > 0)
    {
        // snprintf returns the length the whole text needs, not what it stored. For a
        // 300-character line n is 300 but the buffer holds 255, so the write is held to 255.
        const u32 len = std::min((u32)n, (u32)sizeof(line) - 1);
        if (iFileWrite(&s_logFile, line, len) != len)
        {
            // The host folder went away: stop rather than fail every event.
            iFileClose(&s_logFile);
            s_logFileOn = false;
        }
    }
}

void LogDelivery(const xBase* from, u32 fromEvent, const xBase* to, u32 toEvent)
{
    if (s_logFileOn)
    {
        LogDeliveryToFile(from, to, toEvent);
    }
    LogReady();
    // Moves the lines up by one and drops the oldest at index 0. The newest is thus in the last
    // slot and the dump prints in order of delivery.
    for (s32 i = 1; i < k_ZEVENT_LOG_LINES; i++)
    {
        std::memcpy(zEventLogBuf[i - 1], zEventLogBuf[i], k_ZEVENT_LOG_LINE_SIZE);
    }
    char* line = zEventLogBuf[k_ZEVENT_LOG_LINES - 1];
    char toPart[k_ZEVENT_LOG_LINE_SIZE];
    ObjectPart(toPart, sizeof(toPart), to);
    // Built in a larger buffer first, since two object parts and two event names can outgrow one
    // log line.
    char full[4 * k_ZEVENT_LOG_LINE_SIZE];
    if (from)
    {
        char fromPart[k_ZEVENT_LOG_LINE_SIZE];
        ObjectPart(fromPart, sizeof(fromPart), from);
        std::snprintf(full, sizeof(full), "%s [%s] ---> %s [%s]\n", fromPart,
                      fromEvent ? zEventName(fromEvent) : "<originator>", toPart, zEventName(toEvent));
    }
    else
    {
        std::snprintf(full, sizeof(full), "%s [%s]\n", toPart, zEventName(toEvent));
    }
    // Lines longer than the log's are cut short.
    const size_t len = std::min(std::strlen(full), size_t(k_ZEVENT_LOG_LINE_SIZE - 1));
    std::memcpy(line, full, len);
    line[len] = '\0';
    iDebugRunDigest("events", line, (unsigned)len);
    if (g_dbdisp_stdlog)
    {
        DBprintf(DBML_TIME, "%s", line);
    }
}
#endif

// The parameter widget a link hands on.
xBase* LinkWidget(u32 widgetID)
{
    if (widgetID == 0)
    {
        return nullptr;
    }
    // The reserved id stands for the current camera target. Unlike an ordinary id it has no asset
    // to fall back on.
    if (widgetID == k_XBASE_ID_CAMERA_TARGET)
    {
        return zSceneFindObject(gThisCameraTarget);
    }
    if (xBase* b = zSceneFindObject(widgetID))
    {
        return b;
    }
    // Not an object: the raw data of the asset with that id, for receivers
    // that take a sound, a model or another plain asset.
    return static_cast<xBase*>(xSTFindAsset(widgetID));
}
} // namespace

#ifdef X_DEBUG
char zEventLogBuf[k_ZEVENT_LOG_LINES][k_ZEVENT_LOG_LINE_SIZE];

void zEventLogFile(bool on)
{
    // Closing first lets a second call with true start the file again; the memset below would
    // otherwise wipe an open handle.
    if (s_logFileOn)
    {
        iFileClose(&s_logFile);
        s_logFileOn = false;
    }
    if (!on)
    {
        return;
    }
    std::memset(&s_logFile, 0, sizeof(s_logFile));
    // A host file, written afresh.
    s_logFileOn = iFileOpen(k_ZEVENT_LOG_FILE, 0x86, &s_logFile) == 0;
    if (!s_logFileOn)
    {
        OSReport("zEvent: cannot open the event log file %s in the host folder\n", k_ZEVENT_LOG_FILE);
    }
}

bool zEventLogFileOn()
{
    return s_logFileOn;
}
#endif

void zEntEvent(xBase* from, u32 fromEvent, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
               u32 toParamWidgetID, ForceEvent forceEvent)
{
    xASSERTMSG(to != nullptr, "to == NULL");
    if (to == nullptr)
    {
        return;
    }

    // The outermost delivery makes the count 1. Depths 32 to 64 assert but may still go through;
    // the 65th is turned away before its callback or links run.
    reentrantCount++;
    if (reentrantCount >= MAX_REENTRANT_COUNT)
    {
        xASSERTMSG(reentrantCount < MAX_REENTRANT_COUNT, "Circular links detected!");
        if (reentrantCount > k_ZEVENT_MAX_DEPTH)
        {
            // A chain this deep is circular: it ends here.
            reentrantCount--;
            return;
        }
    }

#ifdef X_DEBUG
    LogDelivery(from, fromEvent, to, toEvent);
#endif

    // Met when an object's link sends the same event back to the object itself. The short forms
    // pass fromEvent 0, so a callback sending its own object a nonzero event through them does not
    // count. The log is dumped before the assertion so that the path leading here is on the
    // console.
    if (from == to && fromEvent == toEvent)
    {
        xEventDebugLogDump();
        xASSERT(fromEvent != toEvent);
    }

#ifdef X_DEBUG
    // The last log line still belongs to this delivery here; after the callback it may be that of
    // a nested one.
    xOutInfo("EVENT", "zEntEvent: %s\n", zEventLogBuf[k_ZEVENT_LOG_LINES - 1]);
#endif

    // NPCs handle enable and disable in their own callbacks.
    if (to->baseType != eBaseTypeNPC)
    {
        // The bit changes before the test below. An enable therefore reaches the receiver's own
        // callback and links, while a disable without FE_YES reaches neither.
        if (toEvent == eEventDisable)
        {
            to->baseFlags &= (u16)~k_XBASE_ENABLED;
        }
        else if (toEvent == eEventEnable)
        {
            to->baseFlags |= k_XBASE_ENABLED;
        }
    }

    // FE_YES and the debug reset get past a cleared enabled bit for the callback only; the links
    // below still need the bit.
    if (to->eventFunc && ((to->baseFlags & k_XBASE_ENABLED) || forceEvent == FE_YES || toEvent == eEventDebugReset))
    {
        to->eventFunc(from, to, toEvent, toParam, toParamWidget, toParamWidgetID);
        // The entity flag is what makes the downcast valid. The mark, 1 for on and 2 for off, is
        // set only if the callback ran, and after it, so it overrides what the callback stored
        // there.
        if (to->baseFlags & k_XBASE_IS_ENTITY)
        {
            xEnt* ent = static_cast<xEnt*>(to);
            if (toEvent == eEventCollisionOn || toEvent == eEventCollision_Visible_On)
            {
                ent->collisionEventReceived = 1;
            }
            else if (toEvent == eEventCollisionOff || toEvent == eEventCollision_Visible_Off)
            {
                ent->collisionEventReceived = 2;
            }
        }
    }

    // Tested after the callback, so a receiver that disables itself there fires no links.
    if ((to->baseFlags & k_XBASE_ENABLED) && to->linkCount)
    {
        xASSERTMSG(to->link, "to %s", zSceneGetName(to));
        // The count is read again at every step and the enabled bit is not:
        // a link that disables the receiver does not stop the links after
        // it.
        for (s32 i = 0; to->link && i < to->linkCount; i++)
        {
            const xLinkAsset& link = to->link[i];
            if (link.srcEvent != toEvent)
            {
                continue;
            }
            // Limits the link to one sender. That is the direct sender, not the start of the
            // chain: if A's link reaches B and B's reaches C, a check for A on C's link fails. An
            // event without a sender fails it too.
            if (link.chkAssetID != 0 && (from == nullptr || from->id != link.chkAssetID))
            {
                continue;
            }
            const u32 dstID = link.dstAssetID == k_XBASE_ID_THIS_PLAYER ? gThisPlayer : link.dstAssetID;
            xBase* dst = zSceneFindObject(dstID);
            if (dst == nullptr)
            {
                // A link to an object that is not found is passed over silently, and the links
                // after it still run.
                continue;
            }
            // The link's own parameters and widget go out, not those of the incoming event. FE_NO
            // means that forcing does not spread down the chain.
            zEntEvent(to, toEvent, dst, link.dstEvent, link.param, LinkWidget(link.paramWidgetAssetID),
                      link.paramWidgetAssetID, FE_NO);
        }
    }

    reentrantCount--;
}

void zEntEvent(xBase* to, u32 toEvent)
{
    zEntEvent(nullptr, 0, to, toEvent, nullptr, nullptr, 0, FE_NO);
}

void zEntEvent(xBase* from, xBase* to, u32 toEvent)
{
    // The sender's event is unknown here; 0 makes the log show it as the originator.
    zEntEvent(from, 0, to, toEvent, nullptr, nullptr, 0, FE_NO);
}

void zEntEvent(xBase* from, xBase* to, u32 toEvent, const f32* toParam)
{
    zEntEvent(from, 0, to, toEvent, toParam, nullptr, 0, FE_NO);
}

void zEntEvent(xBase* to, u32 toEvent, const f32* toParam)
{
    zEntEvent(nullptr, 0, to, toEvent, toParam, nullptr, 0, FE_NO);
}

void zEntEvent(xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID)
{
    zEntEvent(nullptr, 0, to, toEvent, toParam, toParamWidget, toParamWidgetID, FE_NO);
}

void zEntEvent(xBase* to, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3)
{
    // Lives on this stack frame, which is enough because the whole chain runs before the call
    // returns. A receiver that needs the values later must copy them.
    const f32 params[4] = {param0, param1, param2, param3};
    zEntEvent(nullptr, 0, to, toEvent, params, nullptr, 0, FE_NO);
}

void zEntEvent(const char* to, u32 toEvent)
{
    xASSERT(to);
    if (!to)
    {
        return;
    }
    // Objects are found by id, and the id is the hash of the name.
    xBase* b = zSceneFindObject(xStrHash(to));
    if (!b)
    {
        xOutWarn("EVENT", "zEntEvent unable to find %s\n", to);
        return;
    }
    zEntEvent(nullptr, 0, b, toEvent, nullptr, nullptr, 0, FE_NO);
}

void zEntEvent(u32 toID, u32 toEvent)
{
    xASSERT(toID);
    if (!toID)
    {
        return;
    }
    xBase* b = zSceneFindObject(toID);
    if (!b)
    {
        xOutWarn("EVENT", "zEntEvent unable to find object with HashID %x\n", toID);
        return;
    }
    zEntEvent(nullptr, 0, b, toEvent, nullptr, nullptr, 0, FE_NO);
}

void zEntEvent(u32 toID, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3)
{
    xASSERT(toID);
    if (!toID)
    {
        return;
    }
    xBase* b = zSceneFindObject(toID);
    if (!b)
    {
        xOutWarn("EVENT", "zEntEvent unable to find object with HashID %x\n", toID);
        return;
    }
    const f32 params[4] = {param0, param1, param2, param3};
    zEntEvent(nullptr, 0, b, toEvent, params, nullptr, 0, FE_NO);
}

const char* zEventName(u32 eventEnum)
{
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERT(eventEnum<sEventTableCount);
    // clang-format on
    if (eventEnum >= sEventTableCount)
    {
        return "<invalid event>";
    }
    xASSERT(sEventTable[eventEnum] != nullptr);
    // An empty text stands in for a null entry, as callers pass the result straight to %s.
    return sEventTable[eventEnum] ? sEventTable[eventEnum] : "";
}

void xEventDebugLogDump()
{
#ifdef X_DEBUG
    // A dump may come before the first delivery, so the lines are prepared here as well.
    LogReady();
    OSReport("========================================== EVENT LOG DUMP [BEGIN]\n");
    for (s32 i = 0; i < k_ZEVENT_LOG_LINES; i++)
    {
        OSReport("%s", zEventLogBuf[i]);
    }
    OSReport("========================================== EVENT LOG DUMP [END]\n");
#endif
}
