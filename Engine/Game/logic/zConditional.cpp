/*
 * Compares one variable with a constant, or turns its value into a count event. zConditionalInit
 * resolves the asset's name hash to a row of zVarEntryTable; zConditionalEventCB takes the
 * request, has the variable read through its row's callback and sends the answer to the
 * conditional itself. Init must come before any event, since the evaluation reads asset and
 * varEntry.
 */
#include "zConditional.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zScene.h"
#include "zVar.h"

namespace
{
// The table row of the variable whose name hash is `nameID`, or null.
zVarEntry* FindVarEntry(u32 nameID)
{
    for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT; i++)
    {
        if (zVarEntryTable[i].varNameID == nameID)
        {
            return &zVarEntryTable[i];
        }
    }
    return nullptr;
}

// Variables that read the object the asset names: counter value, is
// enabled, is visible, the two timer variables, is reference null, and the
// scene-unlocked row (which ignores it).
bool TakesObject(const zVarEntry* v)
{
    // The row is an index into zVarEntryTable, so v must point into that table, and the numbers
    // below must follow any reordering of its rows.
    const s32 row = (s32)(v - zVarEntryTable);
    return (row >= 11 && row <= 15) || row == 18 || row == 31;
}

s32 ReadVariable(const _zConditional* c, zVarEntry* v)
{
    xBase* object = nullptr;
    if (TakesObject(v) && c->asset->value_asset != 0)
    {
        object = zSceneFindObject(c->asset->value_asset);
    }
    // A row without a callback reads as 0; a row that takes no object is passed null.
    return v->varCB != nullptr ? v->varCB(object) : 0;
}

// The four u32 steps stand for constNum, expr1, op and value_asset, the 16 bytes after the 8-byte
// base.
const xPKRSchemaStep s_condSchema[] = {xPKRS_BaseHead(), xPKRS_U32(4), xPKRS_Links(), xPKRS_End()};
} // namespace

void zConditionalInit(void* b, void* asset)
{
    zConditionalInit(static_cast<xBase*>(b), static_cast<zCondAsset*>(asset));
}

void zConditionalInit(xBase* b, zCondAsset* asset)
{
    _zConditional* c = static_cast<_zConditional*>(b);
    xBaseInit(c, &asset->base);
    c->eventFunc = zConditionalEventCB;
    c->asset = asset;
    c->link = xBaseAssetLinks(asset, sizeof(zCondAsset));
    xASSERTMSG(asset->expr1 != 0, "asset '%s' is invalid condition(al)", xSTAssetName(asset->base.id));
    c->varEntry = FindVarEntry(asset->expr1);
    xASSERTMSG(c->varEntry, "c->varEntry");
}

void zConditionalReset(_zConditional* ent)
{
    xBaseReset(ent, &ent->asset->base);
}

void zConditionalSave(_zConditional* ent, xSerial* s)
{
    // Only the base part is saved; asset and varEntry come from zConditionalInit.
    xBaseSave(ent, s);
}

void zConditionalLoad(_zConditional* ent, xSerial* s)
{
    xBaseLoad(ent, s);
}

u32 zConditional_Evaluate(_zConditional* c)
{
    // Without a variable the result is false whatever the operator, so even k_ZCOND_NE leads to
    // eEventFalse.
    if (c->varEntry == nullptr)
    {
        return 0;
    }
    // The comparison is unsigned: a value of -1 becomes 4294967295 and counts as greater than a
    // constant of 5.
    const u32 v = (u32)ReadVariable(c, c->varEntry);
    const u32 k = c->asset->constNum;
    switch (c->asset->op)
    {
    case k_ZCOND_EQ:
        return v == k;
    case k_ZCOND_GT:
        return v > k;
    case k_ZCOND_LT:
        return v < k;
    case k_ZCOND_GE:
        return v >= k;
    case k_ZCOND_LE:
        return v <= k;
    case k_ZCOND_NE:
        return v != k;
    default:
        DBprintf(DBML_WARN, "zConditional_Evaluate; Unknown zCondAsset op, returning FALSE\n");
        return 0;
    }
}

u32 zConditional_GetCount(_zConditional* c)
{
    zVarEntry* v = FindVarEntry(c->asset->expr1);
    if (v == nullptr)
    {
        return 0;
    }
    const s32 n = ReadVariable(c, v);
    if (n >= 1 && n <= 20)
    {
        // Relies on eEventCount1 to eEventCount20 being consecutive: a value of 5 gives
        // eEventCount1 + 4.
        return eEventCount1 + (u32)(n - 1);
    }
    if (n == 0)
    {
        return eEventCount0;
    }
    DBprintf(DBML_WARN, "zConditional_GetCount; Out of range (%i), returning 0\n", (int)n);
    return 0;
}

s32 zConditionalEventCB(xBase*, xBase* to, u32 toEvent, const f32*, xBase*, u32)
{
    xASSERTMSG(to != 0 && to->baseType == eBaseTypeCond, "to->baseType == eBaseTypeCond");
    if (to == nullptr || to->baseType != eBaseTypeCond)
    {
        return 1;
    }
    _zConditional* c = static_cast<_zConditional*>(to);
    switch (toEvent)
    {
    case eEventEvaluate:
        zEntEvent(c, c, zConditional_Evaluate(c) ? eEventTrue : eEventFalse);
        break;
    case eEvaluateCounterValue:
    {
        const u32 event = zConditional_GetCount(c);
        // 0 means that no count event matches, so nothing is sent.
        if (event != 0)
        {
            zEntEvent(c, c, event);
        }
        break;
    }
    case eEventDebugReset:
    case eEventReset:
        zConditionalReset(c);
        break;
    default:
        break;
    }
    return 1;
}

void zConditionalRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("COND"), s_condSchema);
}
