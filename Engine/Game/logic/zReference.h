#ifndef ZREFERENCE_H
#define ZREFERENCE_H

// References: level objects that stand for one other object. A reference
// points at its target from the start (its asset's `initial` id) or after
// `eEventSetReference` / `eEventCopyReference`, and passes every other
// event it receives on to that target, so that level logic can address
// whichever object is current through one fixed id.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

// The reference asset (dynamic type "logic:reference").
struct zReferenceAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 initial; // id of the first target, 0 for none

    static const char* type_name() { return "logic:reference"; }
};
static_assert(std::is_standard_layout_v<zReferenceAsset> && sizeof(zReferenceAsset) == 20);
static_assert(offsetof(zReferenceAsset, initial) == 16);

struct zReference : xBase
{
    xBase* current; // the target, or null
};

// The dynamic type's loader: (record, asset, asset size).
void zReferenceInit(void* record, xDynAsset* asset, u32 assetSize);
void zReferenceInit(xBase& b, xDynAsset& asset, unsigned long assetSize);
void zReferenceInit(zReference* t, zReferenceAsset* asset);
s32 zReferenceEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                      u32 toParamWidgetID);

// Registers the byte-order layout of the reference asset with the package
// reader.
void zReferenceRegisterSchemas();

#endif
