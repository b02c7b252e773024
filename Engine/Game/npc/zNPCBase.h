#ifndef ZNPCBASE_H
#define ZNPCBASE_H

// The component NPC: an object of the scene that owns up to six borrowed
// components and decides, from the first player's distance, when it takes
// part in the frame. NPC kinds derive from it and add no fields, so that
// every kind's objects have one size and one array per kind can be walked
// by the size of zNPCBase.

#include "xBase.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xVec3.h"
#include "zNPCComponent.h"
#include "zNPCTypes.h"

#include <cstddef>
#include <type_traits>

struct xModelAssetInfo;
class zICompLogic;
class zICompNPCEntity;

// The head of every "Enemy:MIBS:" asset; each kind's own fields follow at
// offset 116, the links end the asset.
struct zNPCAssetMIBS
{
    xDynAsset dyn;
    xEntAsset ent_asset;
    u32 lightKitID;
    u32 npcWalls;
    u32 npcPerception;
    f32 updateDistance;
    u32 flags;
};
static_assert(std::is_standard_layout_v<zNPCAssetMIBS> && sizeof(zNPCAssetMIBS) == 116);
static_assert(offsetof(zNPCAssetMIBS, ent_asset) == 16 && offsetof(zNPCAssetMIBS, lightKitID) == 96);
static_assert(offsetof(zNPCAssetMIBS, npcWalls) == 100 && offsetof(zNPCAssetMIBS, npcPerception) == 104);
static_assert(offsetof(zNPCAssetMIBS, updateDistance) == 108 && offsetof(zNPCAssetMIBS, flags) == 112);

constexpr u32 k_ZNPCASSET_SPAWN_AT_RESET = 0x1; // tagged for spawning at every reset
constexpr u32 k_ZNPCASSET_NO_DISTANCE = 0x2;    // no update distance

class zNPCBase : public xBase
{
public:
    zNPCBase();
    virtual ~zNPCBase() = default;

    virtual bool Activate() = 0;
#ifdef X_BRANCH
    // Lets go of every component.
    virtual void Deactivate();
#else
    virtual void Deactivate() = 0;
#endif
    virtual void Spawn()
    {
    }
    virtual bool Kill()
    {
        return true;
    }
    virtual void Update(xScene* scene, f32 dt) = 0;
    virtual void Render() = 0;
    virtual void UpdateNPCBaseData();
    virtual void SceneEnter()
    {
    }
    virtual void SceneReset()
    {
    }
    virtual void SceneExit()
    {
    }
    virtual bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);
    virtual void Load(eNPCType type, const xModelAssetInfo* model, zNPCAssetMIBS* asset, u32 size);
    virtual void Reset();

    // The object's event callback.
    static s32 EventWrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);
    bool ForwardEventToComponents(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);

    // Once a frame for every NPC whose kind is not a child kind.
    void TimeStep(const xVec3* playerPos, xScene* scene, f32 dt);
    void BaseUpdate(xScene* scene, f32 dt);
    void BaseRender();
    bool BaseSpawn();
    bool BaseActivate();
    void BaseDeactivate();
#ifdef X_BRANCH
    // Reset of every attached component: logic, entity, steering,
    // perception, sound, combat.
    void ResetAllComponents();
    // Deactivated, then the NPC and each of its children reset.
    void BaseReset();
#endif

    void AllAttached();
    void PreUpdateAllComponents(xScene* scene, f32 dt);
    void PostUpdateAllComponents(xScene* scene, f32 dt);
    void DebugRenderAllComponents();
    void DetachAllComponents();

    // The frame most kinds run: the components' pre-updates, the logic's
    // update (then the entity's own, for kinds whose entity no steering
    // moves), the post-updates.
    void UpdateLogicFrame(xScene* scene, f32 dt, bool updateEntity = false);
    // The drawing most kinds run: the entity, then the components' debug
    // drawing.
    void RenderEntityAndDebug();
    // Attaches logic, entity and steering from the kind's pools in that
    // order, each only when the one before it attached; true when all three
    // did.
    template <class LogicPool, class EntityPool, class SteeringPool>
    bool AttachLogicEntitySteering(const zCompParameters* entityParams)
    {
        npcLogicComp = LogicPool::AttachComponent(this, nullptr);
        npcEntityComp = npcLogicComp ? EntityPool::AttachComponent(this, entityParams) : nullptr;
        npcSteeringComp = npcEntityComp ? SteeringPool::AttachComponent(this, nullptr) : nullptr;
        return npcSteeringComp != nullptr;
    }
    // The end of an activation: a kind that could not attach all it needs
    // lets go of what it did attach.
    bool ActivationDone(bool allAttached)
    {
        if (!allAttached)
        {
            Deactivate();
        }
        return allAttached;
    }

    void SetChildren(zNPCBase* first, s32 count);
    void SetParent(zNPCBase* p)
    {
        parent = p;
    }

    zICompLogic* GetLogicComponent() const
    {
        return npcLogicComp;
    }
    zICompNPCEntity* GetEntityComponent() const
    {
        return npcEntityComp;
    }
    zICompSteering* GetSteeringComponent() const
    {
        return npcSteeringComp;
    }
    zICompPerception* GetPerceptionComponent() const
    {
        return npcPerceptionComp;
    }
    zICompSound* GetSoundComponent() const
    {
        return npcSoundComp;
    }
    zICompCombat* GetCombatComponent() const
    {
        return npcCombatComp;
    }
    eNPCType GetNPCType() const
    {
        return type;
    }
    zNPCAssetMIBS* GetNPCAsset() const
    {
        return npcAsset;
    }
    u32 GetNPCAssetSize() const
    {
        return npcAssetSize;
    }
    const xModelAssetInfo* GetModelAsset() const
    {
        return modelAsset;
    }
    xVec3* GetLastPos()
    {
        return &lastPos;
    }
    xVec3* GetLastOrientation()
    {
        return &lastOrientation;
    }
    zNPCBase* GetParent() const
    {
        return parent;
    }
    s32 GetNumberOfChildren() const
    {
        return numChildren;
    }
    void GetChildren(zNPCBase** first, s32* count) const
    {
        *first = children;
        *count = numChildren;
    }
    // Child i (0 to count - 1): children lie in their kind's array, one
    // zNPCBase apart.
    zNPCBase* Child(s32 i) const
    {
        return children + i;
    }
    bool isActivated() const
    {
        return activated;
    }
    bool isAlive() const
    {
        return alive;
    }
    bool isInUpdateDistance() const
    {
        return inUpdateDistance;
    }
    bool isTaggedForSpawn() const
    {
        return taggedForSpawn;
    }
    bool isTaggedForKill() const
    {
        return taggedForKill;
    }
    f32 GetUpdateCullDistance() const
    {
        return updateCullDistance;
    }

protected:
    xVec3 lastPos;
    xVec3 lastOrientation;
    f32 updateCullDistance;
    eNPCType type;
    zNPCAssetMIBS* npcAsset;
    u32 npcAssetSize;
    const xModelAssetInfo* modelAsset;
    zNPCBase* children;
    zNPCBase* parent;
    s32 numChildren;
    u32 activated : 1;
    u32 alive : 1;
    u32 inUpdateDistance : 1;
    u32 crossingUpdateDistance : 1;
    u32 taggedForSpawn : 1;
    u32 taggedForKill : 1;
    u32 pad : 26;

public:
    zICompLogic* npcLogicComp;
    zICompNPCEntity* npcEntityComp;
    zICompSteering* npcSteeringComp;
    zICompPerception* npcPerceptionComp;
    zICompSound* npcSoundComp;
    zICompCombat* npcCombatComp;
};

// The first player's position (the translation of player 0's frame); false
// when the scene has no player.
bool zNPCFirstPlayerPos(xVec3* out);

namespace zNPCBase_internal
{
// Tests: a fixed first-player position in place of the players of the
// engine globals; null goes back to them.
void SetPlayerPosOverride(const xVec3* pos);
} // namespace zNPCBase_internal

#endif
