#ifndef XBASE_H
#define XBASE_H

// The head of every level object and the asset records it is built from.
//
// An object asset in a package is the 8-byte head `xBaseAsset`, then the
// kind's own fields, then `linkCount` 32-byte link records. The in-memory
// head `xBase` is the first member of every level object record; classes
// with virtual functions reach it through a cast to xBase, never by
// reinterpreting the record's first bytes.

#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;

struct xBaseAsset
{
    u32 id;        // name hash of the object; never 0
    u8 baseType;   // en_ZBASETYPE
    u8 linkCount;  // links at the end of the asset
    u16 baseFlags; // initial flag bits
};
static_assert(std::is_standard_layout_v<xBaseAsset> && sizeof(xBaseAsset) == 8);
static_assert(offsetof(xBaseAsset, baseType) == 4 && offsetof(xBaseAsset, linkCount) == 5);
static_assert(offsetof(xBaseAsset, baseFlags) == 6);

// One event link: when the owner receives `srcEvent`, `dstEvent` goes to
// `dstAssetID` with `param`. A non-zero `chkAssetID` limits the link to
// events sent by that object.
struct xLinkAsset
{
    u16 srcEvent;
    u16 dstEvent;
    u32 dstAssetID;
    f32 param[4];
    u32 paramWidgetAssetID;
    u32 chkAssetID;
};
static_assert(std::is_standard_layout_v<xLinkAsset> && sizeof(xLinkAsset) == 32);
static_assert(offsetof(xLinkAsset, dstEvent) == 2 && offsetof(xLinkAsset, dstAssetID) == 4);
static_assert(offsetof(xLinkAsset, param) == 8 && offsetof(xLinkAsset, paramWidgetAssetID) == 24);
static_assert(offsetof(xLinkAsset, chkAssetID) == 28);

constexpr u32 k_XBASE_LINK_SIZE = sizeof(xLinkAsset);

struct xBase;

// Event callback: (sender or null, receiver, event, four floats or null,
// parameter widget or null, parameter widget id). The dispatcher ignores
// the result.
typedef s32 (*xBaseEventCB)(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Base flag bits. Bits not named here are carried from the asset.
constexpr u16 k_XBASE_ENABLED = 0x0001; // takes part in events and updates
constexpr u16 k_XBASE_SAVED = 0x0002;   // state goes into save games
constexpr u16 k_XBASE_VALID = 0x0004;   // set by init and reset
constexpr u16 k_XBASE_NOT_CUTSCENE_HIDDEN = 0x0008;
constexpr u16 k_XBASE_RECEIVES_SHADOWS = 0x0010; // run-time value survives a reset
constexpr u16 k_XBASE_IS_ENTITY = 0x0020;        // carries the entity record
constexpr u16 k_XBASE_UPDATE_CULLED = 0x0040;
constexpr u16 k_XBASE_NEVER_UPDATE_CULLED = 0x0080;
constexpr u16 k_XBASE_IS_NPC = 0x0100; // behaviour-system NPC

// Reserved link ids, never the id of a real object.
constexpr u32 k_XBASE_ID_THIS_PLAYER = 0x6F7EC01E;   // destination: the object in gThisPlayer
constexpr u32 k_XBASE_ID_CAMERA_TARGET = 0xB3BB6012; // widget: the object in gThisCameraTarget

struct xBase
{
    u32 id;
    u8 baseType;
    u8 linkCount;
    u16 baseFlags;
    const xLinkAsset* link; // into the asset in package memory; null without links
    xBaseEventCB eventFunc;
};

// Copies id, base type, flags and link count from the asset, clears the
// links and marks the object valid; the event callback is left alone.
void xBaseInit(xBase* obj, const xBaseAsset* asset);
// Set-up once every object of the scene exists: nothing for the head.
void xBaseSetup(xBase* obj);
// Saves one bit: enabled or not.
void xBaseSave(xBase* obj, xSerial* s);
// Restores the enabled bit (0 when nothing is read); other bits stay.
void xBaseLoad(xBase* obj, xSerial* s);
// Flags back to the asset's, keeping the run-time shadow bit; valid again.
void xBaseReset(xBase* obj, const xBaseAsset* asset);
void xBaseValidate(xBase* obj);
bool xBaseIsEnabled(const xBase* obj);
void xBaseEnable(xBase* obj);
void xBaseDisable(xBase* obj);

// The links of an object built from `asset` whose own fields take
// `fixedSize` bytes from the asset's start: null without links.
inline const xLinkAsset* xBaseAssetLinks(const void* asset, u32 fixedSize)
{
    const xBaseAsset* a = static_cast<const xBaseAsset*>(asset);
    if (!a || a->linkCount == 0)
    {
        return nullptr;
    }
    return reinterpret_cast<const xLinkAsset*>(static_cast<const u8*>(asset) + fixedSize);
}

#endif
