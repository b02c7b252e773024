#include "xAnim.h"

void xAnimInit()
{
    // No animation state exists yet.
}

void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax)
{
    // No animation players exist yet, so the pool stays empty.
    (void)pool;
    (void)count;
    (void)singles;
    (void)blendFlags;
    (void)effectMax;
}

void xAnimTempTransitionInit(u32)
{
}

void xAnimTempStateInit(u32)
{
}

#include "xMemMgrUsageTracker.h"
#include "xString.h"

#include <cstring>

xAnimState* xAnimTableGetState(xAnimTable* table, const char* name)
{
    if (!table || !name)
    {
        return nullptr;
    }
    for (xAnimState* st = table->StateList; st; st = st->Next)
    {
        if (st->Name && std::strcmp(st->Name, name) == 0)
        {
            return st;
        }
    }
    return nullptr;
}

xAnimState* xAnimTableGetStateID(xAnimTable* table, u32 id)
{
    if (!table)
    {
        return nullptr;
    }
    for (xAnimState* st = table->StateList; st; st = st->Next)
    {
        if (st->ID == id)
        {
            return st;
        }
    }
    return nullptr;
}

void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, f32 startTime)
{
    if (!single)
    {
        return;
    }
    single->State = state;
    single->Time = startTime;
    single->Transition = nullptr;
}

namespace
{
// Temporary transitions are handed out in turn; without blending a
// transition is finished as soon as it starts, so a slot is free again by
// the time it comes round.
constexpr u32 kTempTransitions = 32;
xAnimTransition sTempTransitions[kTempTransitions];
u32 sTempTransitionNext = 0;
} // namespace

xAnimTransition* xAnimTempTransitionAlloc(xAnimTransition* tmpl)
{
    xAnimTransition* t = &sTempTransitions[sTempTransitionNext];
    sTempTransitionNext = (sTempTransitionNext + 1) % kTempTransitions;
    *t = tmpl ? *tmpl : xAnimTransition{};
    return t;
}

void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* trans)
{
    if (!play || !trans || !play->Single || play->NumSingle == 0)
    {
        return;
    }
    xAnimSingle* single = play->Single;
    single->State = trans->Dest;
    single->Time = trans->DestTime;
    single->Transition = nullptr;
}

void xAnimPlayUpdate(xAnimPlay* play, f32 dt)
{
    if (!play || !play->Single)
    {
        return;
    }
    for (u16 i = 0; i < play->NumSingle; i++)
    {
        play->Single[i].Time += dt * play->Single[i].CurrentSpeed;
    }
}

void xAnimPlayEval(xAnimPlay*)
{
    // No bone data: the model's matrices keep their values.
}

xAnimPlay* xAnimPoolAlloc(xMemPool*, void* object, xAnimTable* table, xModelInstance* model)
{
    // The player and its single come from the active heap until the pool
    // of players exists.
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(xAnimPlay) + sizeof(xAnimSingle)), 0, eMemMgrTag_Anim, 0,
                          __FILE_NAME__, __FUNCTION__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    xAnimPlay* play = static_cast<xAnimPlay*>(mem);
    xAnimSingle* single = reinterpret_cast<xAnimSingle*>(play + 1);
    *single = xAnimSingle{};
    single->State = table ? table->StateList : nullptr;
    single->CurrentSpeed = 1.0f;
    play->NumSingle = 1;
    play->Single = single;
    play->Table = table;
    play->Model = model;
    play->Object = object;
    return play;
}

xAnimFile* xAnimFileNew(void* rawData, const char* name, u32, xAnimFile** linkedList)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(xAnimFile)), 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__,
                          __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    xAnimFile* file = static_cast<xAnimFile*>(mem);
    file->Next = nullptr;
    file->Name = name ? name : "";
    file->RawData = rawData;
    if (linkedList)
    {
        file->Next = *linkedList;
        *linkedList = file;
    }
    return file;
}

void xAnimDefaultBeforeEnter(xAnimPlay*, xAnimState*)
{
}

xAnimTable* xAnimTableNew(const char* name, u32)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(xAnimTable)), 0, eMemMgrTag_Anim, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    xAnimTable* table = static_cast<xAnimTable*>(mem);
    table->Name = name ? name : "";
    table->StateList = nullptr;
    return table;
}

xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, u32 flags, u32, f32 speed,
                               xAnimStateBeforeEnterCallback)
{
    if (!table)
    {
        return nullptr;
    }
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(xAnimState)), 0, eMemMgrTag_Anim, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    xAnimState* state = static_cast<xAnimState*>(mem);
    *state = xAnimState{};
    state->Name = name ? name : "";
    state->ID = xStrHash(state->Name);
    state->Flags = flags;
    state->Speed = speed;
    xAnimState** tail = &table->StateList;
    while (*tail)
    {
        tail = &(*tail)->Next;
    }
    *tail = state;
    return state;
}

void xAnimTableAddFile(xAnimTable*, xAnimFile*, const char*)
{
    // States do not play animation data yet, so there is nothing to link.
}
