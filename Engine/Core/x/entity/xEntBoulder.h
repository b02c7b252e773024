#ifndef XENTBOULDER_H
#define XENTBOULDER_H

// Boulders: rigid sphere entities with their own physics (gravity, pushes,
// rolling, bounce and friction, hits and hit points), and the generators
// that recycle and throw them.

#include "xEnt.h"
#include "xEntRender.h"
#include "xShadowSimple.h"
#include "xDynAsset.h"
#include "xTypes.h"

struct xBase;
struct xScene;
class zPlayer;

// Boulder block of a 'BOUL' asset, after the 80-byte entity asset.
struct xEntBoulderAsset
{
    f32 gravity;
    f32 mass; // 0 or less becomes 1.0 at creation
    f32 bounce;
    f32 friction;
    f32 maxVel;
    f32 maxAngVel;
    f32 stickiness;
    f32 bounceDamp;
    u32 flags;
    f32 killtimer;
    u32 hitpoints;
    u32 soundID; // sound group name hash; replaced by the group handle at creation
    f32 minSoundVel;
    f32 maxSoundVel;
    f32 fSphereRadius;
    u8 uPad0;
    u8 uPad1;
    u8 uPad2;
    u8 uBoneIndex;
    f32 fInitNonCollideTime;
};
static_assert(sizeof(xEntBoulderAsset) == 68);
static_assert(offsetof(xEntBoulderAsset, flags) == 32 && offsetof(xEntBoulderAsset, uBoneIndex) == 63);

// Behaviour bits of xEntBoulderAsset::flags.
constexpr u32 k_XBOULDER_WHOLE_DEPEN = 0x1;
constexpr u32 k_XBOULDER_HARMS_PLAYER = 0x2;
constexpr u32 k_XBOULDER_NO_DESTRUCT_HIT = 0x4;
constexpr u32 k_XBOULDER_HARMS_NPC = 0x8;
constexpr u32 k_XBOULDER_SURFACE_WEAR = 0x10;
constexpr u32 k_XBOULDER_SURFACE_KILL = 0x20;
constexpr u32 k_XBOULDER_SURFACE_TEST = 0x40;
constexpr u32 k_XBOULDER_NPC_HITS = 0x80;
constexpr u32 k_XBOULDER_PLAYER_HITS = 0x100;
constexpr u32 k_XBOULDER_KILLTIMER = 0x200;
constexpr u32 k_XBOULDER_AXLE = 0x400;
constexpr u32 k_XBOULDER_AXLE_RIGHT = 0x800;
constexpr u32 k_XBOULDER_AXLE_UP = 0x1000;

struct xEntBoulder : xEnt
{
    xEntBoulderAsset* basset;
    xVec3 localCenter;
    xVec3 vel;
    xVec3 rotVec;
    xVec3 force;
    xVec3 instForce;
    f32 angVel;
    f32 timeToLive; // -1: no timer
    s32 hitpoints;
    f32 initNonCollideTime;
    f32 fOOSphRadius;
    u32 currSndFX; // -1 after creation, 0 none
    u32 lastRolling;
    u32 rollingID;
    u8 collis_chk;
    u8 collis_pen;
    xShadowSimpleCache simpShadow_embedded; // simpShadow points here
    xEntShadow entShadow_embedded;          // entShadow points here
};

void xEntBoulder_Init(void* ent, void* asset);
void xEntBoulder_Init(xEntBoulder* ent, xEntAsset* asset);
void xEntBoulder_InitNoEntInit(xEntBoulder* ent, xEntAsset* asset);
void xEntBoulder_FitToModel(xEntBoulder* ent);
void xEntBoulder_Setup(xEntBoulder* ent);
void xEntBoulder_Setup(xBase* boulder); // scene setup pass
void xEntBoulder_Reset(xEntBoulder* ent, xScene* sc);
void xEntBoulder_Update(xEntBoulder* ent, xScene* sc, float dt);
// The same as an entity's update callback (which takes the base entity).
void xEntBoulder_EntUpdate(xEnt* ent, xScene* sc, float dt);
void xEntBoulder_Render(xEnt* ent);
void xEntBoulder_BUpdate(xEnt* ent, xVec3* pos);
s32 xEntBoulderEventCB(xBase* from, xBase* to, unsigned int event, const float* param, xBase* paramWidget,
                       unsigned int paramWidgetID);
s32 xEntBoulder_KilledBySurface(xEntBoulder* ent, xScene* sc, float dt);
void xEntBoulder_Kill(xEntBoulder* ent);
void xEntBoulder_AddForce(xEntBoulder* ent, xVec3* force);
void xEntBoulder_AddInstantForce(xEntBoulder* ent, xVec3* force);
void xEntBoulder_ApplyForces(zPlayer* player, xEntCollis* collis);

void xEntBoulder_DebugID(int id);
void xEntBoulderDebugModeCB();
// The boulder debug page back as at start-up: usage hidden, nothing
// selected, no wireframe, and the camera snap ended (its boulder shown
// again), for whoever ends the scene whose boulders the page refers to.
void xEntBoulderDebugReset();
void xEntBoulder_SetSnapCamera();

// The collision record all boulders borrow during their update.
extern xEntCollis sBoulderCollis;

// Generator asset: "game_object:BoulderGenerator", version 1.
struct xBoulderGeneratorAsset : xDynAsset
{
    u32 object;
    xVec3 offset;
    f32 offsetRand;
    xVec3 initvel;
    f32 velAngleRand;
    f32 velMagRand;
    xVec3 rotation; // first two components stored swapped
    u32 flags;      // bit 0: offset, velocity and spin in the origin entity's frame

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:BoulderGenerator"; }
};
static_assert(sizeof(xBoulderGeneratorAsset) == 72);

struct xBoulderGenerator : xBase
{
    xBoulderGeneratorAsset* bgasset;
    s32 numBoulders;
    s32 nextBoulder;
    xEntBoulder** boulderList;
    s32* boulderAges; // directly after boulderList in the same block
    u32 isMarker;
    void* objectPtr; // marker position or origin object
    f32 lengthOfInitVel;
    f32 angvel; // radians per second
    xVec3 initaxis;
    xVec3 perp1;
    xVec3 perp2;
};

void xBoulderGenerator_Init(xBase& b, xDynAsset& asset, unsigned long size);
void xBoulderGenerator_Load(void* record, xDynAsset* asset, u32 size); // dynamic type table entry
void xBoulderGenerator_Init(xBoulderGenerator* bg, xBoulderGeneratorAsset* asset);
void xBoulderGenerator_Reset(xBoulderGenerator* bg);
void xBoulderGenerator_GenBoulder(xBoulderGenerator* bg);
void xBoulderGenerator_Launch(xBoulderGenerator* bg, xVec3* target, float time);
s32 xBoulderGenerator_EventCB(xBase* from, xBase* to, unsigned int event, const float* param, xBase* paramWidget,
                              unsigned int paramWidgetID);
s32 RecurseLinks(const xLinkAsset* link, int count, xEntBoulder** list);
void RecurseChild(xBase* child, xEntBoulder** list, int& count);
s32 GetBoulderForGenerating(xBoulderGenerator* bg);
void BoulderGen_GiveBirth(xBoulderGenerator* bg, int index);

// Registers the big-endian layouts of boulder and generator assets.
void xEntBoulderRegisterSchemas();

#endif
