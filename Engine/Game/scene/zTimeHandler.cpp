/*
 * Runs the queued callbacks newest first, adds the frame time to each entry afterwards, and drops
 * the oldest entry whenever one has outlived its period.
 */
#include "zTimeHandler.h"

zTimeHandlerMgr timehandler_mgr;

void zTimeHandlerMgr::update(f32 dt)
{
    for (s32 i = get_size_queue() - 1; i >= 0; i--)
    {
        zTimeHandlerStruct* h = fetch_queue_ptr_offset(i);
        xASSERTMSG(h, "thandler");
        if (!h)
        {
            continue;
        }
        if (h->cb)
        {
            h->cb(h, dt);
        }
        h->elapsed += dt;
        if (h->elapsed > h->period)
        {
            zTimeHandlerStruct gone;
            get_queue(gone);
        }
    }
}
