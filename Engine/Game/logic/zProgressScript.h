#ifndef ZPROGRESSSCRIPT_H
#define ZPROGRESSSCRIPT_H

// Progress scripts: level objects that carry a table of percentage-keyed
// event records, a fired bit per record, a current percentage and a
// current index. Nothing advances the percentage or sends the table's
// events; the object keeps its data, answers reset events and fires its
// links like any object.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;

// One event record of the table (36 bytes).
struct xProgressScriptEventAsset
{
    f32 percent; // percentage at which the record applies
    s32 flags;
    u32 widget;     // asset id of the object the event is for
    u32 paramEvent; // event number
    f32 param[4];
    u32 paramWidget; // asset id of the parameter widget
};
static_assert(std::is_standard_layout_v<xProgressScriptEventAsset> && sizeof(xProgressScriptEventAsset) == 36);
static_assert(offsetof(xProgressScriptEventAsset, flags) == 4 && offsetof(xProgressScriptEventAsset, widget) == 8);
static_assert(offsetof(xProgressScriptEventAsset, paramEvent) == 12);
static_assert(offsetof(xProgressScriptEventAsset, param) == 16);
static_assert(offsetof(xProgressScriptEventAsset, paramWidget) == 32);

// The asset ('PGRS'): this head, `eventCount` event records, the links.
struct xProgressScriptAsset
{
    xBaseAsset head;
    u32 eventCount;
};
static_assert(std::is_standard_layout_v<xProgressScriptAsset> && sizeof(xProgressScriptAsset) == 12);
static_assert(offsetof(xProgressScriptAsset, eventCount) == 8);

struct zProgressScript : xBase
{
    xProgressScriptAsset* sasset;
    xProgressScriptEventAsset* events; // the first record, in the asset
    s32 numFlagWords;                  // eventCount / 32 + 1
    u32* flags;                        // one bit per record
    f32 percent;
    s32 current;
};

// The number of fired-bit words for `eventCount` records.
inline s32 zProgressScriptFlagWords(u32 eventCount)
{
    return (s32)(eventCount / 32) + 1;
}

// Scene-table entry: (record, asset).
void zProgressScript_Init(void* b, void* asset);
void zProgressScript_Init(xBase* b, xProgressScriptAsset* asset);
void zProgressScript_Reset(zProgressScript* s);
// Only the base object's state is saved.
void zProgressScript_Save(zProgressScript* s, xSerial* ser);
void zProgressScript_Load(zProgressScript* s, xSerial* ser);
s32 zProgressScript_EventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Registers the byte-order layout of the asset with the package reader.
void zProgressScriptRegisterSchemas();

#endif
