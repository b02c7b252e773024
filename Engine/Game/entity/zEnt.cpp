#include "zEnt.h"

#include "xDebug.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"

void zEntEventAllOfType(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam, u32 type)
{
    zScene* s = globals.sceneCur;
    if (s == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        xASSERTMSG(b != nullptr, "s->base[i]");
        if (b != nullptr && b->baseType == type)
        {
            zEntEvent(from, fromEvent, b, toEvent, toParam, nullptr, 0, FE_NO);
        }
    }
}

void zEntEventAllOfType(u32 toEvent, u32 type)
{
    zEntEventAllOfType(nullptr, 0, toEvent, nullptr, type);
}

void zEntEventAll(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam)
{
    zScene* s = globals.sceneCur;
    if (s == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        if (s->base[i] != nullptr)
        {
            zEntEvent(from, fromEvent, s->base[i], toEvent, toParam, nullptr, 0, FE_NO);
        }
    }
}
