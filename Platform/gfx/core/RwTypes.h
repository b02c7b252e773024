#ifndef RWTYPES_H
#define RWTYPES_H

// Basic types of the 3-D kit: sized numbers, vectors, colours, rectangles,
// bounding volumes and the frame matrix. Kit objects are plain C records
// whose memory comes from the memory functions the game installs at
// RwEngineInit (RwEngine.h).
//
// Names marked "project" are this kit's own (the game does not name them).

#include <cstddef>
#include "SDKTypes.h"

typedef s32 RwBool;
typedef s8 RwInt8;
typedef u8 RwUInt8;
typedef s16 RwInt16;
typedef u16 RwUInt16;
typedef s32 RwInt32;
typedef u32 RwUInt32;
typedef f32 RwReal;
typedef char RwChar;
typedef u16 RwImVertexIndex;

// Length of texture names and mask names, terminator included.
enum
{
    rwTEXTUREBASENAMELENGTH = 32
};

struct RwV2d
{
    RwReal x;
    RwReal y;
};

// Same layout as the engine's xVec3, so pointers pass across unchanged.
struct RwV3d
{
    RwReal x;
    RwReal y;
    RwReal z;
};

// Colour in bytes, red first in memory.
struct RwRGBA
{
    RwUInt8 red;
    RwUInt8 green;
    RwUInt8 blue;
    RwUInt8 alpha;
};

struct RwRGBAReal
{
    RwReal red;
    RwReal green;
    RwReal blue;
    RwReal alpha;
};

struct RwTexCoords
{
    RwReal u;
    RwReal v;
};

struct RwRect
{
    RwInt32 x;
    RwInt32 y;
    RwInt32 w;
    RwInt32 h;
};

struct RwBBox
{
    RwV3d sup; // largest corner
    RwV3d inf; // smallest corner
};

struct RwSphere
{
    RwV3d center;
    RwReal radius;
};

struct RwLine
{
    RwV3d start;
    RwV3d end;
};

// Frame matrix: rows right, up, at and pos, each followed by a pad word
// (the first one holds the matrix-type flags). Vectors are rows multiplied
// from the right. The engine's xMat4x3 has exactly this layout.
struct RwMatrixTag
{
    RwV3d right;
    RwUInt32 flags;
    RwV3d up;
    RwUInt32 pad1;
    RwV3d at;
    RwUInt32 pad2;
    RwV3d pos;
    RwUInt32 pad3;
};
typedef RwMatrixTag RwMatrix;
static_assert(sizeof(RwMatrix) == 64);

// Matrix-type flags (project values): the rows are orthonormal; the matrix
// is the identity.
enum RwMatrixType
{
    rwMATRIXTYPENORMAL = 0x00000000,
    rwMATRIXTYPEORTHOGONAL = 0x00000001,
    rwMATRIXTYPEORTHONORMAL = 0x00000003,
    rwMATRIXINTERNALIDENTITY = 0x00020000
};

// How a transform combines with a frame's matrix.
enum RwOpCombineType : RwInt32
{
    rwCOMBINEREPLACE = 0,
    rwCOMBINEPRECONCAT = 1,
    rwCOMBINEPOSTCONCAT = 2
};

// Object kinds (project values), the first byte of every kit object.
enum RwObjectType
{
    rwFRAME = 0,
    rwCAMERA = 4,
    rwLIGHT = 3,
    rwATOMIC = 1,
    rwCLUMP = 2,
    rwWORLD = 7
};

// Header of the objects that can hang off a frame.
struct RwObject
{
    RwUInt8 type;
    RwUInt8 subType;
    RwUInt8 flags;
    RwUInt8 privateFlags;
    void* parent; // the frame, or null
};

// Intrusive doubly linked lists (circular, the list's link is the head).
// A list whose head was never initialised (all zero) counts as empty.
struct RwLLLink
{
    RwLLLink* next;
    RwLLLink* prev;
};
struct RwLinkList
{
    RwLLLink link;
};
inline void rwLinkListInitialize(RwLinkList* list)
{
    list->link.next = &list->link;
    list->link.prev = &list->link;
}
inline bool rwLinkListEmpty(const RwLinkList* list)
{
    return list->link.next == nullptr || list->link.next == &list->link;
}
inline void rwLinkListAddLLLink(RwLinkList* list, RwLLLink* l)
{
    if (list->link.next == nullptr)
    {
        rwLinkListInitialize(list);
    }
    l->next = list->link.next;
    l->prev = &list->link;
    list->link.next->prev = l;
    list->link.next = l;
}
inline void rwLLLinkRemove(RwLLLink* l)
{
    if (l->next && l->prev)
    {
        l->prev->next = l->next;
        l->next->prev = l->prev;
    }
    l->next = l->prev = nullptr;
}
#define rwLLLinkGetData(link, type, member)                                                                            \
    reinterpret_cast<type*>(reinterpret_cast<char*>(link) - offsetof(type, member))

#endif
