#include "zNPCChef.h"

s32 zNPCChef::systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    // The common handler records it too; the history skips the repeat.
    StoreEvent(from, to, event, params, widget);
    return zNPCCommon::systemEvent(from, to, event, params, widget, widgetId);
}
