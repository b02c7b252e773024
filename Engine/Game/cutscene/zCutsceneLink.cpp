/*
 * Connects the zCutsceneLink table to the streamed cutscene, partly by direct pointers to its
 * functions and partly by small adapters that read its fields. Callers fetch the table in force
 * through zCutsceneLinkGet, so a replacement counts from the next fetch, while a reference taken
 * earlier still leads to the old table.
 */
#include "zCutsceneLink.h"

#include "xCutscene.h"
#include "zCineFX.h"

namespace
{
u32 Ready(const xCutscene* csn)
{
    return csn->Ready;
}

u32 Started(const xCutscene* csn)
{
    return csn->started;
}

u32 Waiting(const xCutscene* csn)
{
    return csn->Waiting;
}

f32 Time(const xCutscene* csn)
{
    return csn->Time;
}

u32 AssetID(const xCutscene* csn)
{
    return csn->Info ? csn->Info->AssetID : 0;
}

// The observer is static in xCutscene, one for the program, so the cutscene argument goes unused.
void NoseySet(xCutscene*, NCINBeNosey* nosey)
{
    xCutscene::NoseySet(nosey);
}

void NoseyClear(xCutscene*)
{
    xCutscene::NoseyClear();
}

// Gives 0 unless both the header and the table exist, so the index tests below also guard against
// null.
u32 DataCount(const xCutscene* csn)
{
    return csn->Info && csn->Data ? csn->Info->NumData : 0;
}

u32 DataAssetID(const xCutscene* csn, u32 i)
{
    return i < DataCount(csn) ? csn->Data[i].AssetID : 0;
}

u32 DataType(const xCutscene* csn, u32 i)
{
    return i < DataCount(csn) ? csn->Data[i].DataType : 0;
}

void* DataPtr(const xCutscene* csn, u32 i)
{
    return i < DataCount(csn) ? csn->Data[i].DataPtr : nullptr;
}

void DataSetFlags(xCutscene* csn, u32 i, u32 bits)
{
    if (i < DataCount(csn))
    {
        csn->Data[i].DataType |= bits;
    }
}

// Stores the pointer itself, so the settings must outlive the cutscene's drawing.
void SetModelHack(xCutscene* csn, u32 i, const xModelPipe* pipe)
{
    // The entry's render settings: the fix-up row's first pipe setting.
    if (csn->ModelHack && i < DataCount(csn))
    {
        csn->ModelHack[i] = reinterpret_cast<xCutsceneModelHack*>(const_cast<xModelPipe*>(pipe));
    }
}

// Filled by position: the order must match the members of zCutsceneLink.
const zCutsceneLink sDefault = {xCutscene_Create,
                                xCutscene_LoadStart,
                                iCSLoadStep,
                                xCutscene_Update,
                                xCutscene_Destroy,
                                Ready,
                                Started,
                                Waiting,
                                Time,
                                AssetID,
                                NoseySet,
                                NoseyClear,
                                DataCount,
                                DataAssetID,
                                DataType,
                                DataPtr,
                                DataSetFlags,
                                SetModelHack};

const zCutsceneLink* sLink = &sDefault;
} // namespace

const zCutsceneLink& zCutsceneLinkGet()
{
    return *sLink;
}

void zCutsceneLinkSet(const zCutsceneLink* link)
{
    sLink = link ? link : &sDefault;
}
