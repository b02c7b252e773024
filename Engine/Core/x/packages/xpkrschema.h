#ifndef XPKRSCHEMA_H
#define XPKRSCHEMA_H

// Layout schemas of package assets. Assets are big-endian on disc; each
// asset type registers the layout of its records here, and the package
// reader turns every loaded asset into host order exactly once, in place,
// before the type's read transform runs. A schema is a list of steps run
// with a cursor from the start of the asset:
//
//   static const xPKRSchemaStep s_myAsset[] = {
//       xPKRS_BaseHead(), xPKRS_U32(2), xPKRS_F32(3), xPKRS_U8(4),
//       xPKRS_Links(), xPKRS_End()};
//   xPKRSchemaRegister(xFourCC("MYAS"), s_myAsset);
//
// Records repeated a fixed number of times use xPKRS_Array, tails whose
// length is a count field of the asset use xPKRS_Tail (the count is read
// after the cursor has passed it, so in host order), and records whose
// layout depends on a selector field use xPKRS_Select. Dynamic assets
// ('DYNA') dispatch on the type word of their head: register the layout
// of the bytes after the 16-byte head with xPKRSchemaRegisterDyn.
//
// Every step is bounded by the asset's size: an asset too small for its
// layout (or a damaged count) is refused, never read past its end.

#include "xTypes.h"

enum en_PKRSCHEMA_OP
{
    PKRS_END = 0,
    PKRS_U8,        // n bytes, left as they are
    PKRS_U16,       // n 16-bit values
    PKRS_U32,       // n 32-bit values (also f32, asset ids, 4CCs)
    PKRS_BASEHEAD,  // object head: id (u32), base type (u8), link count (u8), flags (u16)
    PKRS_DYNHEAD,   // dynamic head: object head, type (u32), version (u16), handle (u16)
    PKRS_LINKS,     // link array at the cursor; count = the object head's link count
    PKRS_LINKS_END, // link array ending at the asset's end; count as above
    PKRS_ARRAY,     // n records of the sub-schema
    PKRS_TAIL,      // records of the sub-schema, count from a field of the asset
    PKRS_SELECT,    // union: the sub-schema of the case matching a field's value
    PKRS_ALIGN,     // move the cursor up to a multiple of n
    PKRS_AT,        // move the cursor to byte n of the asset
    PKRS_REST_U32,  // every whole 32-bit word left
    PKRS_REST_U8,   // the rest stays as bytes
    PKRS_DYNAMIC,   // 'DYNA': the registered layout of the head's type word
    PKRS_REST_U16   // every whole 16-bit value left
};

struct xPKRSchemaStep;

// One case of a union: the layout used when the selector equals `value`.
// A case list ends with a case whose layout is null.
struct xPKRSchemaCase
{
    u32 value;
    const xPKRSchemaStep* layout;
};

struct xPKRSchemaStep
{
    u8 op;        // en_PKRSCHEMA_OP
    u8 fieldSize; // PKRS_TAIL / PKRS_SELECT: size of the count or selector field (1, 2 or 4)
    u16 pad;
    u32 n;                       // element count, alignment, or offset of the count/selector field
    const xPKRSchemaStep* sub;   // PKRS_ARRAY / PKRS_TAIL: the record layout
    const xPKRSchemaCase* cases; // PKRS_SELECT
};

constexpr xPKRSchemaStep xPKRS_End()
{
    return {PKRS_END, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_U8(u32 n = 1)
{
    return {PKRS_U8, 0, 0, n, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_U16(u32 n = 1)
{
    return {PKRS_U16, 0, 0, n, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_U32(u32 n = 1)
{
    return {PKRS_U32, 0, 0, n, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_F32(u32 n = 1)
{
    return {PKRS_U32, 0, 0, n, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_BaseHead()
{
    return {PKRS_BASEHEAD, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_DynHead()
{
    return {PKRS_DYNHEAD, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_Links()
{
    return {PKRS_LINKS, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_LinksAtEnd()
{
    return {PKRS_LINKS_END, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_Array(u32 n, const xPKRSchemaStep* record)
{
    return {PKRS_ARRAY, 0, 0, n, record, nullptr};
}
// Records of `record` as many times as the fieldSize-byte count at byte
// `countOffset` of the asset says; the count must lie before the cursor.
constexpr xPKRSchemaStep xPKRS_Tail(u32 countOffset, u8 fieldSize, const xPKRSchemaStep* record)
{
    return {PKRS_TAIL, fieldSize, 0, countOffset, record, nullptr};
}
constexpr xPKRSchemaStep xPKRS_Select(u32 selectorOffset, u8 fieldSize, const xPKRSchemaCase* cases)
{
    return {PKRS_SELECT, fieldSize, 0, selectorOffset, nullptr, cases};
}
constexpr xPKRSchemaStep xPKRS_Align(u32 n)
{
    return {PKRS_ALIGN, 0, 0, n, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_At(u32 offset)
{
    return {PKRS_AT, 0, 0, offset, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_RestU32()
{
    return {PKRS_REST_U32, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_RestU16()
{
    return {PKRS_REST_U16, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_RestU8()
{
    return {PKRS_REST_U8, 0, 0, 0, nullptr, nullptr};
}
constexpr xPKRSchemaStep xPKRS_Dynamic()
{
    return {PKRS_DYNAMIC, 0, 0, 0, nullptr, nullptr};
}

// A layout with nothing to convert (byte streams, streams of the 3-D kit,
// which are little-endian and read by their own readers).
extern const xPKRSchemaStep xPKRSchema_Bytes[];

// Registers the layout of an asset type (4CC) or of a dynamic asset type
// (the head's type word, a name hash). A later registration of the same
// key replaces the earlier one. False when the table is full.
bool xPKRSchemaRegister(u32 typetag, const xPKRSchemaStep* layout);
bool xPKRSchemaRegisterDyn(u32 dyntype, const xPKRSchemaStep* layout);
// The registered layout, or null.
const xPKRSchemaStep* xPKRSchemaFind(u32 typetag);
const xPKRSchemaStep* xPKRSchemaFindDyn(u32 dyntype);
// Forgets every registration and every report (tests).
void xPKRSchemaClear();
// True the first time it is asked about `typetag`: a type without a layout
// is reported once.
bool xPKRSchemaFirstMissing(u32 typetag);

enum en_PKRSCHEMA_RESULT
{
    PKRS_SWAPPED = 0,  // converted to host order
    PKRS_NOSCHEMA = 1, // no layout registered: left as it is
    PKRS_REFUSED = 2   // the data does not fit its layout
};

// Converts `size` bytes of an asset of type `typetag` from big-endian to
// host order in place, by its registered layout. On refusal the bytes may
// be partly converted; the caller must not use them.
en_PKRSCHEMA_RESULT xPKRSchemaSwap(u32 typetag, void* data, s32 size);
// The same with an explicit layout.
en_PKRSCHEMA_RESULT xPKRSchemaSwapWith(const xPKRSchemaStep* layout, void* data, s32 size);
// The same swap done element by element, each value rebuilt byte by byte:
// the plain form the word-wide swap is checked against.
en_PKRSCHEMA_RESULT xPKRSchemaSwapPlain(const xPKRSchemaStep* layout, void* data, s32 size);

#endif
