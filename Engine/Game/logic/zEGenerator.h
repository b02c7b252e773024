#ifndef ZEGENERATOR_H
#define ZEGENERATOR_H

// Electric generators ('EGEN'): visible entities that, while on, draw two
// lightning arcs from a point on themselves to one target picked at random
// among the objects their "arc to" links name. Switched on, off or toggled
// by events; can switch themselves off after a set time and play a
// one-state "On" animation while on.

#include "xEntRender.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zEnt.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;
struct xBase;
struct xAnimFile;
struct zLightning;

// Asset 'EGEN': the entity asset, then the generator's own fields, then
// the links.
struct zEGenAsset
{
    xEntAsset ent;
    xVec3 src_dpos; // arc start in the generator's model space
    u8 damage_type; // not read by the generator
    u8 flags;       // bit 0: on after a reset
    u8 pad[2];
    f32 ontime;   // seconds on after each switch-on; 0 = until switched off
    u32 onAnimID; // animation played while on; 0 = none
};
static_assert(std::is_standard_layout_v<zEGenAsset> && sizeof(zEGenAsset) == 104);
static_assert(offsetof(zEGenAsset, src_dpos) == 80 && offsetof(zEGenAsset, damage_type) == 92);
static_assert(offsetof(zEGenAsset, flags) == 93 && offsetof(zEGenAsset, ontime) == 96);
static_assert(offsetof(zEGenAsset, onAnimID) == 100);

constexpr u16 ZEGEN_FLAG_ON = 0x0001;
// Entity flag (the entity asset's `flags`, owned by the entity's type): the
// generator casts a projected shadow through the shadow manager, as a
// flagged boulder does.
constexpr u8 ZEGEN_ENT_FLAG_CASTS_SHADOW = 0x10;
constexpr s32 ZEGEN_NUM_ARCS = 2;

struct zEGenerator : zEnt
{
    zEGenAsset* zasset;
    u16 flags;    // ZEGEN_FLAG_ON
    u16 num_dsts; // usable targets, counted at setup
    f32 tmr;      // seconds to the automatic switch-off; 0 or less: none
    xAnimFile* afile;
    xVec3 src_pos; // world arc start
    xVec3 dst_pos; // world arc end
    xVec3 dst_off; // offset on the target
    xBase* dst;    // chosen target or null
    zLightning* lfx[ZEGEN_NUM_ARCS];
    xEntShadow entShadow_embedded; // entShadow points here when the generator casts
};

// Scene-table entry.
void zEGenerator_Init(void* egen, void* asset);
void zEGenerator_Init(zEGenerator* egen, xEntAsset* asset);
void zEGenerator_Setup(zEGenerator* egen, xScene* sc);
void zEGenerator_Reset(zEGenerator* egen, xScene* sc);
void zEGenerator_Save(zEGenerator* egen, xSerial* s);
void zEGenerator_Load(zEGenerator* egen, xSerial* s);

// Entity callbacks.
void zEGenerator_Update(zEGenerator* egen, xScene* sc, f32 dt);
void zEGenerator_Move(zEGenerator* egen, xScene* sc, f32 dt, xEntFrame* frame);
void zEGenerator_Render(zEGenerator* egen);
s32 zEGeneratorEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                       u32 toParamWidgetID);

void zEGenerator_TurnOn(zEGenerator* egen);
void zEGenerator_TurnOff(zEGenerator* egen);
void zEGenerator_ToggleOn(zEGenerator* egen);

// Layout of 'EGEN' assets.
void zEGeneratorRegisterSchemas();

#endif
