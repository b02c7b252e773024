/*
 * Sets up progress scripts over their assets and returns them to the start on reset events. Init
 * points the object at the event table inside the asset, which must therefore outlive it, and
 * allocates the flag words that Reset clears along with the percentage and the index.
 */
#include "zProgressScript.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "zBase.h"

namespace
{
// One event record: percent, flags, widget, event, four parameters, widget.
const xPKRSchemaStep s_eventSchema[] = {xPKRS_F32(1), xPKRS_U32(3), xPKRS_F32(4), xPKRS_U32(1), xPKRS_End()};
const xPKRSchemaStep s_progressScriptSchema[] = {xPKRS_BaseHead(), xPKRS_U32(1), xPKRS_Tail(8, 4, s_eventSchema),
                                                 xPKRS_Links(), xPKRS_End()};
} // namespace

void zProgressScript_Init(void* b, void* asset)
{
    zProgressScript_Init(static_cast<xBase*>(static_cast<zProgressScript*>(b)),
                         static_cast<xProgressScriptAsset*>(asset));
}

void zProgressScript_Init(xBase* b, xProgressScriptAsset* asset)
{
    zProgressScript* s = static_cast<zProgressScript*>(b);
    xASSERTMSG(s, "s");
    xASSERTMSG(asset, "sasset");
    if (s == nullptr || asset == nullptr)
    {
        return;
    }
    xBaseInit(s, &asset->head);
    s->eventFunc = zProgressScript_EventCB;
    s->sasset = asset;
    // The links follow the event table, so their offset depends on the count: three records give
    // 12 + 3 * 36 = 120 bytes.
    const u32 fixed = (u32)sizeof(xProgressScriptAsset) + asset->eventCount * (u32)sizeof(xProgressScriptEventAsset);
    s->link = xBaseAssetLinks(asset, fixed);
    s->events =
        reinterpret_cast<xProgressScriptEventAsset*>(reinterpret_cast<u8*>(asset) + sizeof(xProgressScriptAsset));
    // Even an empty table gets one word: 0 and 31 records give 1, 32 give 2.
    s->numFlagWords = zProgressScriptFlagWords(asset->eventCount);
    void* words = xMemAlloc(gActiveHeap, (u32)s->numFlagWords * (u32)sizeof(u32), 0, eMemMgrTag_Event, asset->head.id,
                            __FILE_NAME__, __FUNCTION__, __LINE__);
    // The allocator's zero-size marker is not usable memory, so it is stored as null; the count
    // then drops to 0 to agree with it.
    s->flags = words == XMEM_ZERO_SIZE_PTR ? nullptr : static_cast<u32*>(words);
    if (s->flags == nullptr)
    {
        s->numFlagWords = 0;
    }
    // Comes last because it needs `sasset` and clears the newly allocated words.
    zProgressScript_Reset(s);
}

void zProgressScript_Reset(zProgressScript* s)
{
    xASSERTMSG(s, "s");
    if (s == nullptr)
    {
        return;
    }
    xASSERTMSG(s->sasset, "s->sasset");
    if (s->sasset == nullptr)
    {
        return;
    }
    xBaseReset(s, &s->sasset->head);
    s->percent = 0.0f;
    s->current = 0;
    for (s32 i = 0; s->flags != nullptr && i < s->numFlagWords; i++)
    {
        s->flags[i] = 0;
    }
}

void zProgressScript_Save(zProgressScript* s, xSerial* ser)
{
    xBaseSave(s, ser);
}

void zProgressScript_Load(zProgressScript* s, xSerial* ser)
{
    xBaseLoad(s, ser);
}

s32 zProgressScript_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeProgressScript, "to->baseType == eBaseTypeProgressScript");
    switch (event)
    {
    case eEventReset:
    case eEventDebugReset:
    case eEventScriptReset:
        // Tested again besides the assertion, since the cast is valid only for a progress script.
        if (to->baseType == eBaseTypeProgressScript)
        {
            zProgressScript_Reset(static_cast<zProgressScript*>(to));
        }
        break;
    default:
        break;
    }
    return 1;
}

void zProgressScriptRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("PGRS"), s_progressScriptSchema);
}
