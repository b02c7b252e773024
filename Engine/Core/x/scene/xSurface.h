#ifndef XSURFACE_H
#define XSURFACE_H

// The surface records: a surface object and the properties its owner's
// model is drawn with. The core draws and queries them; the game's props
// subsystem makes and updates them.

#include "xBase.h"
#include "xTypes.h"

// Of a surface's properties the scene queries read only these fields of
// the surface asset; the rest arrives with the props subsystem.
struct zSurfaceAsset
{
    u8 phys_flags;        // 0x80: admitted to the nearest floor search
    u8 swimmable_surface; // non-zero for a surface one can swim in
    u8 game_damage_type;  // damage the surface deals (0: none; 5 crushes)
    s32 damage_amount = 0; // hit points a touch costs a player; 0: harmless
    s32 damage_type = 0;   // the hit source of that damage
};
struct RwTexture;
struct xVec3;
// One texture-animation group: its frame list and the current frame.
struct zSurfacePropTexAnim
{
    u16 group_idx = 0;                  // current frame
    RwTexture** txtr_animList = nullptr; // frame list, or null
};
// One UV effect: rotation in degrees, translation and scale.
struct zSurfacePropUVFX
{
    f32 rot = 0.0f;
    f32 trans[3] = {};
    f32 scale[3] = {1.0f, 1.0f, 1.0f};
};
struct zSurfaceProps
{
    zSurfaceAsset* asset; // or null
    u32 texanim_flags = 0; // 0x1 group 0 on, 0x2 group 1 on
    zSurfacePropTexAnim texanim[2] = {};
    u32 uvfx_flags = 0; // 0x1 first UV effect on, 0x2 second on
    zSurfacePropUVFX uvfx[2] = {};
    RwTexture* txtr_matFXDualMap = nullptr;
};

struct xSurface : xBase
{
    u32 idx;
    u32 type; // 1: owned by one entity; 3: keeps updating while the game is paused
    xBase* ent; // the owning entity when type is 1
    zSurfaceProps* moprops = nullptr; // the surface's properties, or null
    u32 state = 0; // 0: active
};

#endif
