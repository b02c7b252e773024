/*
 * Filters messages by severity and prints those that pass. xOutEnable stores a channel's name hash
 * and threshold in xout_mss, an open-addressed table; a channel message is checked against it by
 * ChannelPasses, then formatted and reported by Print. xOutCrit bypasses the table and the
 * thresholds. Lower numbers are more urgent, so a threshold admits its own severity and those
 * below it.
 */
#include "xOutput.h"

#ifdef X_DEBUG

#include "iConsole.h"
#include "xDebug.h"
#include "xOutputTable.h"
#include "xString.h"

#include <cstdarg>
#include <cstdio>

// This default admits errors and warnings on a registered channel, whatever its own threshold.
int xout_sev = xOutSevWarn;
xOutChannel xout_mss[XOUT_MAX_CHANNELS] = {};

namespace
{
// Works as a modulo only if XOUT_MAX_CHANNELS is a power of two; otherwise probing could not reach
// some slots.
constexpr u32 XOUT_HASH_MASK = XOUT_MAX_CHANNELS - 1;

// Channel slot holding `hash`, or null. Empty slots do not end the search:
// every slot is compared once, starting at the home slot.
xOutChannel* FindChannel(u32 hash)
{
    if (hash == 0)
    {
        return nullptr; // 0 marks an empty slot; such a name is never registered
    }
    u32 slot = hash & XOUT_HASH_MASK;
    for (u32 i = 0; i < XOUT_MAX_CHANNELS; i++)
    {
        if (xout_mss[slot].hash == hash)
        {
            return &xout_mss[slot];
        }
        slot = (slot + 1) & XOUT_HASH_MASK;
    }
    return nullptr;
}

u32 ChannelHash(const char* name)
{
    return name ? xStrHash(name) : 0;
}

// Either threshold is enough: a channel at 2 with the global one at 3 still prints warnings (3). A
// low channel threshold therefore cannot silence what the global one admits.
bool ChannelPasses(const char* name, xOutSeverity sev)
{
    if (!name)
    {
        return false;
    }
    u32 hash = xStrHash(name);
    const xOutChannel* ch = FindChannel(hash);
    if (!ch)
    {
        return false;
    }
    return ch->sev >= sev || xout_sev >= sev;
}

// Critical and error messages go out as error reports (standard error on
// the host), the rest as plain reports.
void Print(const char* prefix, const char* fmt, va_list ap, bool error = false)
{
    // Longer messages are cut to 1023 characters. The finished text is passed as the argument for
    // the %s in prefix, so percent signs in it are not interpreted again.
    char buf[1024];
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    if (error)
    {
        OSReportError(prefix, buf);
    }
    else
    {
        OSReport(prefix, buf);
    }
}
} // namespace

void xOutSetSev(int sev)
{
    xout_sev = sev;
}

int xOutGetSev()
{
    return xout_sev;
}

void xOutEnable(const char* name, xOutSeverity sev)
{
    xASSERT(name);
    if (!name)
    {
        return;
    }
    xOutEnable(xStrHash(name), name, sev);
}

// Stores the name pointer without copying the string, which must therefore outlive the entry. A
// hash already present keeps its slot and first name and only gets the new threshold.
void xOutEnable(unsigned hash, const char* name, xOutSeverity sev)
{
    if (hash == 0)
    {
        return; // would read as an empty slot
    }
    const u32 home = hash & XOUT_HASH_MASK;
    u32 slot = home;
    while (xout_mss[slot].hash != 0)
    {
        if (xout_mss[slot].hash == hash)
        {
            xout_mss[slot].sev = sev;
            return;
        }
        slot = (slot + 1) & XOUT_HASH_MASK;
        // Back at the home slot, all slots hold other hashes. The channel stays unregistered.
        if (slot == home)
        {
            OSReportError("xOutEnable: ERROR: overrun hashtable!!\n");
            return;
        }
    }
    xout_mss[slot].hash = hash;
    xout_mss[slot].name = name;
    xout_mss[slot].sev = sev;
}

bool xOutEnabled(const char* name)
{
    xASSERT(name);
    return FindChannel(ChannelHash(name)) != nullptr;
}

bool xOutEnabled(unsigned hash)
{
    return FindChannel(hash) != nullptr;
}

bool xOutTrumps(const char* name, xOutSeverity sev)
{
    xASSERT(name);
    return xOutTrumps(ChannelHash(name), sev);
}

// Compares the channel's own threshold alone, so it can return false for a message that the global
// threshold lets through.
bool xOutTrumps(unsigned hash, xOutSeverity sev)
{
    const xOutChannel* ch = FindChannel(hash);
    return ch && ch->sev >= sev;
}

void xOutCrit(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Print("[[[*** %s", fmt, ap, true);
    va_end(ap);
}

// Expands to plain statements with an early return and a local ap, so it fits only as the body of
// a variadic void function whose parameters are called name and fmt.
#define XOUT_CHANNEL_MESSAGE(sev, prefix)                                                                              \
    xASSERT(name);                                                                                                     \
    if (!ChannelPasses(name, sev))                                                                                     \
    {                                                                                                                  \
        return;                                                                                                        \
    }                                                                                                                  \
    va_list ap;                                                                                                        \
    va_start(ap, fmt);                                                                                                 \
    Print(prefix, fmt, ap, (sev) <= xOutSevErr);                                                                       \
    va_end(ap)

void xOutErr(const char* name, const char* fmt, ...)
{
    XOUT_CHANNEL_MESSAGE(xOutSevErr, "[[[ %s");
}

void xOutWarn(const char* name, const char* fmt, ...)
{
    XOUT_CHANNEL_MESSAGE(xOutSevWarn, ">>> %s");
}

void xOutInfo(const char* name, const char* fmt, ...)
{
    XOUT_CHANNEL_MESSAGE(xOutSevInfo, "-- %s");
}

void xOutBabble(const char* name, const char* fmt, ...)
{
    XOUT_CHANNEL_MESSAGE(xOutSevBabble, "%s");
}

#endif // X_DEBUG
