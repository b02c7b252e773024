#ifndef XPARCMD_H
#define XPARCMD_H

// Particle commands: the records a particle system runs on its groups
// every frame, and the registry that maps each of the 35 command types to
// its record size and update function. The engine registers 27 types
// (xParCmdInit), the game the other 8 (zParCmdInit).

#include "xTypes.h"

struct xParGroup;
struct xPKRSchemaStep;

// The head of every command record; the type's parameters follow.
struct xParCmdAsset
{
    u32 type;   // 0 .. 34
    u8 enabled; // read by the shapers only
    u8 mode;
    u8 pad[2];
};
static_assert(sizeof(xParCmdAsset) == 8);

// Type 12: the texture sheet, a rectangle cut into rows x cols cells.
struct xParCmdTex : xParCmdAsset
{
    f32 x1, y1, x2, y2;
    u8 birthMode; // 1: a random cell at birth; others: cell (0, 0)
    u8 rows;      // 1 .. 16
    u8 cols;      // 1 .. 16
    u8 unit_count;
    f32 unit_width;
    f32 unit_height;
};
static_assert(sizeof(xParCmdTex) == 36);

constexpr u32 eParCmdCount = 35;
constexpr u32 k_XPARCMD_ANY_SIZE = 48; // the largest record: every slot's size

// A slot's private copy of its record, big enough for any type.
struct xParCmdAny
{
    union
    {
        xParCmdAsset head;
        u8 bytes[k_XPARCMD_ANY_SIZE];
    };
};
static_assert(sizeof(xParCmdAny) == k_XPARCMD_ANY_SIZE);

struct xParCmd
{
    u32 flag; // 1 for a command of the asset, 0 for a spare slot
    xParCmdAsset* tasset;
};

typedef void (*xParCmdUpdateFunc)(xParCmd* cmd, xParGroup* g, f32 dt);

struct xCmdInfo
{
    u32 type;
    u32 size;
    xParCmdUpdateFunc func;
};

void xParCmdInit();
void xParCmdRegister(u32 parType, u32 size, xParCmdUpdateFunc func);
// Size of a registered type; 0 with a report for an unknown one.
u32 xParCmdGetSize(u32 parType);
// Update function of a registered type (null for a type without one);
// null with a report for an unknown type.
xParCmdUpdateFunc xParCmdGetUpdateFunc(u32 parType);

// The display names of the 35 types.
extern const char* const command_labels[eParCmdCount];

// The byte layout of one command record of a type (head included), by
// which package records are swapped to host order; null for a type of 35
// or more. Shared with the tweak entries.
const xPKRSchemaStep* xParCmdLayout(u32 parType);
// The record size a type has in packages, registered or not (0 for an
// unknown type).
u32 xParCmdAssetSize(u32 parType);

// Forgets every registration (tests).
void xParCmdRegistryClear();

#endif
