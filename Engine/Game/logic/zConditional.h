#ifndef ZCONDITIONAL_H
#define ZCONDITIONAL_H

// Conditionals: level objects that compare one numeric variable with a
// constant and answer with an event to themselves, so that their links
// branch the level logic. On eEventEvaluate a conditional sends itself
// eEventTrue or eEventFalse; on eEvaluateCounterValue it sends itself the
// count event matching the variable's value.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct zVarEntry;

// The conditional asset (type "COND", 24 bytes before its links).
struct zCondAsset
{
    xBaseAsset base;
    u32 constNum;    // compared with the variable's value, both unsigned
    u32 expr1;       // name hash of the variable; never 0
    u32 op;          // en_ZCONDITIONAL_OP
    u32 value_asset; // object read by the object variables, 0 for none
};
static_assert(std::is_standard_layout_v<zCondAsset> && sizeof(zCondAsset) == 24);
static_assert(offsetof(zCondAsset, constNum) == 8 && offsetof(zCondAsset, expr1) == 12);
static_assert(offsetof(zCondAsset, op) == 16 && offsetof(zCondAsset, value_asset) == 20);

// Comparison operators: true when value (op) constant.
enum en_ZCONDITIONAL_OP
{
    k_ZCOND_EQ = 0,
    k_ZCOND_GT = 1,
    k_ZCOND_LT = 2,
    k_ZCOND_GE = 3,
    k_ZCOND_LE = 4,
    k_ZCOND_NE = 5
};

struct _zConditional : xBase
{
    zCondAsset* asset;
    zVarEntry* varEntry; // the variable named by the asset, null when none
};

// The scene table's initialiser: (record, asset).
void zConditionalInit(void* b, void* asset);
void zConditionalInit(xBase* b, zCondAsset* asset);
// Flags and links back to the asset's.
void zConditionalReset(_zConditional* ent);
void zConditionalSave(_zConditional* ent, xSerial* s);
void zConditionalLoad(_zConditional* ent, xSerial* s);
// 1 when the comparison holds, else 0.
u32 zConditional_Evaluate(_zConditional* c);
// The count event matching the variable's value (eEventCount0 for 0,
// eEventCount1..eEventCount20 for 1..20), or 0 for any other value.
u32 zConditional_GetCount(_zConditional* c);
s32 zConditionalEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                        u32 toParamWidgetID);

// Registers the byte-order layout of the conditional asset with the package
// reader.
void zConditionalRegisterSchemas();

#endif
