#ifndef ZNPCGATE_H
#define ZNPCGATE_H

// NPC gates: a box trigger, a group of component NPCs and a direction along
// the box. While the first player is in the trigger and one of the NPCs
// stands within the box's extent along the direction, the box from its
// starting face up to the front of the furthest NPC is solid for the player,
// who is moved to its nearest side face.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xMat4x3;
struct zEntTrigger;
class zNPCBase;
class zPlayer;

// The direction along which the NPCs close the gate, in the box's frame.
enum eNPCGateDir
{
    eNPCGateDir_At = 0,     // towards the box's upper z
    eNPCGateDir_Right = 1,  // towards upper x
    eNPCGateDir_AtM = 2,    // towards lower z
    eNPCGateDir_RightM = 3, // towards lower x
};

// The gate asset (dynamic type "Enemy:NPC Gate"); its links follow.
struct zNPCGateAsset
{
    static constexpr u16 VERSION = 3;

    xDynAsset head;
    u32 gateTrigger; // a box trigger
    u32 gateFacing;  // an eNPCGateDir
    u32 npcsGroup;   // a group of NPCs
    u32 flags;       // bit 0: starts enabled

    static const char* type_name() { return "Enemy:NPC Gate"; }
};
static_assert(std::is_standard_layout_v<zNPCGateAsset> && sizeof(zNPCGateAsset) == 32);
static_assert(offsetof(zNPCGateAsset, gateTrigger) == 16 && offsetof(zNPCGateAsset, gateFacing) == 20 &&
              offsetof(zNPCGateAsset, npcsGroup) == 24 && offsetof(zNPCGateAsset, flags) == 28);

class zNPCGate : public xBase
{
public:
    zNPCGate(zNPCGateAsset* asset, unsigned int size);

    // The scene's creation hook.
    static void InitDynamic(xBase& place, xDynAsset& asset, unsigned long size);
    static void InitDynamic(void* record, xDynAsset* asset, u32 size);
    static s32 EventHandler(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32);
    // Scene set-up, for every gate once all objects exist.
    static void Setup(xBase* gate);
    void Setup();
    void Update();
    void HandlePlayerCollision();
    void Destroy();
    bool TakesPart() const;

    f32 ConvertWorldToGateLocalZ(const xVec3& p) const;
    void ConvertWorldToBoxLocal(const xVec3& p, xVec3& out) const;
    void ConvertBoxLocalToWorld(const xVec3& p, xVec3& out) const;

    zNPCGateAsset* npcGateAsset;
    s32 numberOfNPCs;
    zNPCBase** npcPointers;
    zEntTrigger* gateTrigger;
    xBox gateBox;
    xMat4x3* gateMat;
    eNPCGateDir gateFacing;
    xVec3 gateDir;
    f32 gateMax;
    f32 gateMin;
    unsigned char gateIsOn;
    unsigned char gateIsEnabled;

private:
    void SetupAttachedNPCs();
    void SetupPhysicalData();
};

// The scene's gates. One instance lists them; the scene and the player's
// collision step reach it through the static entries.
class zNPCGateMgr
{
public:
    static void SceneSetup();
    static void SceneExit();
    static void SceneUpdate();
    // The first player's collisions with the gates of the scene; any other
    // player is left alone.
    static void HandlePlayerCollisions(zPlayer* player);
    static void IncrementNumber();
    static void Assign(zNPCGate* gate);
    static zNPCGateMgr& Get();

    s32 numberOfGates;
    zNPCGate** npcGates;
    s32 curGate;
};

void zNPCGateRegisterSchemas();

#endif
