/*
 * Keeps a linked list of animation files by id and plays one by building a temporary state around
 * it and starting a transition to that state on the model's first layer. If a return state is
 * wanted, a second transition is borrowed, hung on a list node as the state's default and recorded
 * in an active array. The callback marks that entry once the layer takes the transition, and the
 * per-frame update then recycles the node. Initialization must come before files are added,
 * because it empties the list.
 */
#include "zAnimCustom.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xOutput.h"
#include "xMemMgr.h"
#include "xModel.h"

#include <cstring>

const char* const sCustomStateName = "AnimCustomState";

namespace
{
// Files are appended at the tail, so searches run in the order of adding.
zAnimCustomFile* sAnimCustomList = nullptr;
zAnimCustomFile* sAnimCustomEndOfList = nullptr;
s32 sAnimCustomCount = 0;

// Stays 0 until all four arrays exist. At 0, no node can be stored or handed out, and custom
// animations play without a return transition.
s32 sMaxTempTransCount = 0;
// Free list nodes (a stack of sMaxTempTransCount), and the active ones.
xAnimTransitionList* szAnimCustomTempTranListPool = nullptr;
xAnimTransitionList** sFreeNodes = nullptr;
s32 sFreeNodeCount = 0;
xAnimTransitionList** zAnimCustomActiveTempTrans = nullptr;
// Whether the layer has taken the active entry's transition (it is then
// the layer's to free).
bool* sActiveFired = nullptr;
// Active entries fill indexes 0 to sLastIndex without gaps; -1 means none.
s32 sLastIndex = -1;

// A shared placeholder chain of list, transition and state. Custom states without a return
// transition of their own point here, so their Default is never null.
xAnimState sDummyState{};
xAnimTransition sDummyTran{};
xAnimTransitionList sDummyList{};

void* Alloc(u32 size)
{
    return xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_AnimCustom, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
}

void SetupDummy()
{
    std::memset(&sDummyState, 0, sizeof(sDummyState));
    sDummyState.Name = "DUMMY";
    sDummyState.Speed = 1.0f;
    std::memset(&sDummyTran, 0, sizeof(sDummyTran));
    sDummyTran.Dest = &sDummyState;
    sDummyTran.Flags = AnimTransition_Default;
    sDummyList.Next = nullptr;
    sDummyList.T = &sDummyTran;
}

// Takes the node freed last, or gives null when the stack is empty.
xAnimTransitionList* NodeAlloc()
{
    return sFreeNodeCount > 0 ? sFreeNodes[--sFreeNodeCount] : nullptr;
}

// Also fills the stack at initialization. The count test keeps the push inside sFreeNodes, and
// clearing both links stops a reused node from carrying an old transition.
void NodeFree(xAnimTransitionList* node)
{
    if (node && sFreeNodeCount < sMaxTempTransCount)
    {
        node->T = nullptr;
        node->Next = nullptr;
        sFreeNodes[sFreeNodeCount++] = node;
    }
}

// Removes an entry by moving the last one into its place, so the order of entries is not kept.
// With entries 0 to 3, deleting 1 moves entry 3 to index 1, clears slot 3 and leaves sLastIndex at
// 2. The fired flag has to move along with its node, or ownership of the moved transition would be
// misjudged.
void DeleteFromActiveArray(s32 index)
{
    xASSERTMSG(index >= 0 && index <= sLastIndex, "index >= 0 && index <= sLastIndex");
    if (index < 0 || index > sLastIndex)
    {
        return;
    }
    xAnimTransitionList* node = zAnimCustomActiveTempTrans[index];
    // A transition the layer has taken is the layer's to free.
    if (node->T && !sActiveFired[index])
    {
        xAnimTempTransitionFree(node->T);
    }
    NodeFree(node);
    zAnimCustomActiveTempTrans[index] = zAnimCustomActiveTempTrans[sLastIndex];
    sActiveFired[index] = sActiveFired[sLastIndex];
    zAnimCustomActiveTempTrans[sLastIndex] = nullptr;
    sActiveFired[sLastIndex] = false;
    sLastIndex--;
}

void ReleaseAll()
{
    while (sLastIndex >= 0)
    {
        DeleteFromActiveArray(sLastIndex);
    }
}

// Runs as the callback of a return transition and finds its entry by pointer. It only marks the
// entry; the node is released later by zAnimCustomUpdate, or earlier by a replacement, reset or
// clear.
u32 TempTransCB(xAnimTransition* tran, xAnimSingle*, void*)
{
    tran->UserFlags = 2;
    for (s32 i = 0; i <= sLastIndex; i++)
    {
        if (zAnimCustomActiveTempTrans[i]->T == tran)
        {
            sActiveFired[i] = true;
        }
    }
    return 0;
}

// With duplicate ids the file added first wins.
zAnimCustomFile* FindFile(u32 id)
{
    for (zAnimCustomFile* f = sAnimCustomList; f; f = f->next)
    {
        if (f->id == id)
        {
            return f;
        }
    }
    return nullptr;
}

// Turns a blend time into the rate a transition stores: 0.25 s gives 4. A time of 0 gives 0
// instead of a division by zero.
f32 Recip(f32 t)
{
    return t != 0.0f ? 1.0f / t : 0.0f;
}
} // namespace

void zAnimCustomInit(s32 count)
{
    sAnimCustomList = nullptr;
    sAnimCustomEndOfList = nullptr;
    sAnimCustomCount = 0;
    sLastIndex = -1;
    sMaxTempTransCount = 0;
    sFreeNodeCount = 0;
    SetupDummy();
    if (count <= 0)
    {
        return;
    }
    szAnimCustomTempTranListPool = static_cast<xAnimTransitionList*>(Alloc(u32(count) * sizeof(xAnimTransitionList)));
    sFreeNodes = static_cast<xAnimTransitionList**>(Alloc(u32(count) * sizeof(xAnimTransitionList*)));
    zAnimCustomActiveTempTrans = static_cast<xAnimTransitionList**>(Alloc(u32(count) * sizeof(xAnimTransitionList*)));
    sActiveFired = static_cast<bool*>(Alloc(u32(count) * sizeof(bool)));
    if (!szAnimCustomTempTranListPool || !sFreeNodes || !zAnimCustomActiveTempTrans || !sActiveFired)
    {
        return;
    }
    // Must be set before the loop, since NodeFree refuses nodes while the limit is 0.
    sMaxTempTransCount = count;
    for (s32 i = 0; i < count; i++)
    {
        zAnimCustomActiveTempTrans[i] = nullptr;
        sActiveFired[i] = false;
        NodeFree(&szAnimCustomTempTranListPool[i]);
    }
}

void zAnimCustomClear()
{
    ReleaseAll();
    sAnimCustomList = nullptr;
    sAnimCustomEndOfList = nullptr;
    sAnimCustomCount = 0;
    sMaxTempTransCount = 0;
    sFreeNodeCount = 0;
}

// Gives back the return transitions but keeps the added files, so they can still be played
// afterwards.
void zAnimCustomReset()
{
    ReleaseAll();
}

void zAnimCustomUpdate()
{
    // Runs downward because a deletion moves the last entry into the hole. That entry has already
    // been checked, so none is skipped.
    for (s32 i = sLastIndex; i >= 0; i--)
    {
        if (sActiveFired[i])
        {
            DeleteFromActiveArray(i);
        }
    }
}

void zAnimCustomAdd(u32 id, xAnimFile* file, bool hasPhysics)
{
    if (!file)
    {
        return;
    }
    if (hasPhysics)
    {
        // The extraction flags are set before the physics data is calculated from the file.
        file->FileFlags |= AnimFile_ExtractX | AnimFile_ExtractZ;
        xAnimCalcPhysicsData(file, file);
    }
    auto* rec = static_cast<zAnimCustomFile*>(Alloc(sizeof(zAnimCustomFile)));
    if (!rec)
    {
        return;
    }
    rec->next = nullptr;
    rec->id = id;
    rec->data = file;
    if (sAnimCustomEndOfList)
    {
        sAnimCustomEndOfList->next = rec;
    }
    else
    {
        sAnimCustomList = rec;
    }
    sAnimCustomEndOfList = rec;
    sAnimCustomCount++;
}

void zAnimCustomPlay(u32 id, xModelInstance* instance, u32 returnStateID, bool loop, f32 blendIn, f32 blendOut,
                     f32 speed)
{
    zAnimCustomFile* custom = FindFile(id);
    if (!custom)
    {
        xOutWarn("ANIM", "Requested custom animation not found.\n");
        return;
    }
    xAnimPlay* play = instance ? instance->Anim : nullptr;
    if (!play || !play->Single || play->NumSingle == 0)
    {
        return;
    }
    xAnimSingle* layer = &play->Single[0];
    xAnimState* current = layer->State;
    // A custom animation is being replaced. Its return node is found through the playing state's
    // Default and released now, so repeated plays do not use up the pool.
    if (current && current->Name && std::strcmp(current->Name, sCustomStateName) == 0)
    {
        for (s32 i = 0; i <= sLastIndex; i++)
        {
            if (zAnimCustomActiveTempTrans[i] == current->Default)
            {
                DeleteFromActiveArray(i);
                // The playing copy must not keep the released node.
                current->Default = &sDummyList;
                break;
            }
        }
    }

    xAnimState state{};
    state.Name = sCustomStateName;
    state.ID = id;
    state.Flags = AnimState_CopyOnEnter;
    // The end behaviour is chosen in order: looping wins over a return state, and with neither the
    // animation stops at its end.
    if (loop)
    {
        state.Flags |= AnimState_EndLoop;
    }
    else if (returnStateID != 0)
    {
        state.Flags |= AnimState_EndTransition;
    }
    else
    {
        state.Flags |= AnimState_EndStop;
    }
    state.Speed = speed;
    state.Data = custom->data;
    state.FadeRecip = 0.0f;
    state.Default = &sDummyList;

    // A looping state never ends, so its return transition is never taken.
    if (returnStateID != 0)
    {
        xAnimState* dest = xAnimTableGetStateID(play->Table, returnStateID);
        xASSERTMSG(dest, "tran->Dest");
        xASSERTMSG(sLastIndex < (sMaxTempTransCount - 1), "sLastIndex < (sMaxTempTransCount - 1)");
        // With a limit of 64 the last entry admitted is index 63. When the return state is missing
        // or the array is full, the animation still starts, with the placeholder as its Default.
        if (dest && sLastIndex < sMaxTempTransCount - 1)
        {
            xAnimTransition* tran = xAnimTempTransitionAlloc(nullptr);
            xAnimTransitionList* node = tran ? NodeAlloc() : nullptr;
            if (tran && !node)
            {
                // Without a node the transition could not be tracked, so it goes straight back to
                // its pool.
                xAnimTempTransitionFree(tran);
            }
            else if (node)
            {
                tran->Dest = dest;
                tran->Callback = TempTransCB;
                tran->Flags |= AnimTransition_Default;
                tran->UserFlags = 1;
                tran->Priority = 1;
                tran->SrcTime = 0.0f;
                tran->DestTime = 0.0f;
                tran->BlendRecip = Recip(blendOut);
                node->T = tran;
                node->Next = nullptr;
                sLastIndex++;
                zAnimCustomActiveTempTrans[sLastIndex] = node;
                sActiveFired[sLastIndex] = false;
                state.Default = node;
            }
        }
    }

    xAnimTransition* start = xAnimTempTransitionAlloc(nullptr);
    if (!start)
    {
        return;
    }
    start->BlendRecip = Recip(blendIn);
    start->Dest = &state;
    // The state copies itself on entry, so the layer never keeps `state`.
    xAnimPlayStartTransition(play, start);
}

namespace zAnimCustom_internal
{
s32 ActiveCount()
{
    return sLastIndex + 1;
}
s32 FileCount()
{
    return sAnimCustomCount;
}
} // namespace zAnimCustom_internal
