/*
 * Keeps the active volumes packed at the front of one array, where each entry and its volume point
 * at each other. activate appends an entry, deactivate fills the hole it leaves with the last one,
 * and reset_all unlinks the owners before it empties the list. activate can succeed only once
 * scene_enter has made the array.
 */
#include "xLightVolume.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

#include <cstring>

xLightVolume::activity_type* xLightVolume::activities = nullptr;
u32 xLightVolume::activities_used = 0;

void xLightVolume::scene_enter()
{
    const u32 bytes = k_XLIGHTVOLUME_MAX_ACTIVE * (u32)sizeof(activity_type);
    activities = static_cast<activity_type*>(
        xMemAlloc(gActiveHeap, bytes, 32, eMemMgrTag_Light, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (activities)
    {
        std::memset(activities, 0, bytes);
    }
    activities_used = 0;
}

void xLightVolume::scene_exit()
{
}

void xLightVolume::reset_all()
{
    if (!activities)
    {
        activities_used = 0;
        return;
    }
    // The back pointers go before the count: a volume left with a stale one would still report
    // itself active and could not be listed again. Owners are written to here, so a listed volume
    // must still exist.
    for (u32 i = 0; i < activities_used; i++)
    {
        activity_type& act = activities[i];
        xASSERT(act.owner != 0);
        if (act.owner)
        {
            act.owner->activity = nullptr;
        }
    }
    activities_used = 0;
}

void xLightVolume::render_all()
{
}

void xLightVolume::render_atomic(RpAtomic*, xColor_tag, bool, unsigned int)
{
}

void xLightVolume::render_immediate_pass(xColor_tag, bool, bool)
{
    xFAIL("xLightVolume::render_immediate_pass called on the base class");
}

void xLightVolume::create()
{
    activity = nullptr;
}

bool xLightVolume::activate()
{
    xASSERT(activity == 0);
#ifdef X_DEBUG
    for (u32 i = 0; activities && i < activities_used; i++)
    {
        const activity_type* act = &activities[i];
        xASSERT((act->owner != this) && "Added light volume more than once.");
    }
#endif
    if (activity)
    {
        // Already listed: a second entry would outlive its deactivation.
        return true;
    }
    if (!activities || activities_used >= k_XLIGHTVOLUME_MAX_ACTIVE)
    {
        return false;
    }
    activity_type* act = &activities[activities_used];
    act->owner = this;
    activity = act;
    activities_used++;
    return true;
}

void xLightVolume::deactivate()
{
    xASSERT(activity != 0);
    if (!activity || !activities)
    {
        return;
    }
    const bool inRange = activity >= activities && activity < activities + activities_used;
    xASSERTMSG(inRange && activity->owner == this, "activity->owner == this");
    if (!inRange || activity->owner != this)
    {
        return;
    }
    // Removal does not keep the order. With A, B and C listed, removing A lowers the count to 2,
    // copies C into slot 0 and points C's activity there; removing C needs no copy.
    activities_used--;
    activity_type* last = &activities[activities_used];
    if (activity != last)
    {
        *activity = *last;
        activity->owner->activity = activity;
    }
    last->owner = nullptr;
    activity = nullptr;
}
