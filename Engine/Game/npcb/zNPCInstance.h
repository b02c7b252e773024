#ifndef ZNPCINSTANCE_H
#define ZNPCINSTANCE_H

// Placed behaviour NPCs: the light scene object that lives for the whole
// scene and remembers where its NPC is and what state it is in, its asset
// ("Enemy:QV2:Thief", "Enemy:QV2:Chef"), NPC groups ("npc:group") and the
// per-level tuning of update and surrender distances.

#include "xBase.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xModelAssetInfo;
struct xMat4x3;

namespace zNPC
{
class zNPCBaseQV2;

// The asset of a placed NPC: the dynamic head, the entity asset and six
// words; the links end it.
struct zNPCAssetQV2
{
    static constexpr u16 VERSION = 1;
    xDynAsset dyn;
    xEntAsset ent_asset;
    u32 navigation_mesh_id;
    u32 npcFlags;
    u32 respawnCounterID;
    u32 settingsHashID;
    u32 interestPointerGroupID;
    u32 lightKitID;
};
static_assert(std::is_standard_layout_v<zNPCAssetQV2> && sizeof(zNPCAssetQV2) == 120);
static_assert(offsetof(zNPCAssetQV2, ent_asset) == 16 && offsetof(zNPCAssetQV2, navigation_mesh_id) == 96);
static_assert(offsetof(zNPCAssetQV2, settingsHashID) == 108 && offsetof(zNPCAssetQV2, lightKitID) == 116);

// A stored event with its own valid flag.
struct zStoredSpawn
{
    s32 valid = 0;
    xBase* from = nullptr;
    xBase* to = nullptr;
    u32 toEvent = 0;
    f32 toParam[4] = {};
    xBase* toParamWidget = nullptr;
    u32 toParamWidgetID = 0;
};

struct instance_flags
{
    u8 living = 0;
    u8 activated = 0;
    u8 visibilityCull = 0;
};

class zNPCInstance : public xBase
{
public:
    zNPCInstance(const xModelAssetInfo* model, u32 type, const zNPCAssetQV2* asset, s32 size);
    virtual ~zNPCInstance() = default;
    // Builds the type's data object in `memory` and binds it here.
    virtual void create_data(void* memory) = 0;

    void Reset();
    zNPCBaseQV2* get_data() const { return npc_data; }
    void set_data(zNPCBaseQV2* npc);
    zNPCBaseQV2* surrender_data();
    u32 get_type() const { return type; }
    const zNPCAssetQV2* get_npc_asset() const { return npc_asset; }
    s32 get_npc_asset_size() const { return npc_asset_size; }
    const instance_flags& get_flags() const { return flags; }
    const xVec3& get_last_pos() const { return last_pos; }
    const xVec3& get_last_orientation() const { return last_orientation; }
    const xModelAssetInfo* get_model_asset() const { return model_asset; }
    void reset_last_frame();
    void update_matrix(const xMat4x3& m);

    void set_living(bool b) { flags.living = b; }
    void set_activated(bool b) { flags.activated = b; }
    void set_visibility_cull(bool b) { flags.visibilityCull = b; }
    void squelch_spawning(bool b) { noMoreSpawning = b; }
    void SetAttack(bool b) { canAttack = b; }
    void SetChase(bool b) { canChase = b; }
    void SetDetect(bool b) { canDetect = b; }
    void SetNuke(bool b) { hasNuke = b; }
    void SetIngoreAllDamage(bool b) { ignoreAllDamage = b; }
    bool CanAttack() const { return canAttack; }
    bool CanChase() const { return canChase; }
    bool CanDetect() const { return canDetect; }
    bool HasNuke() const { return hasNuke; }
    bool ShouldIgnoreAllDamage() const { return ignoreAllDamage; }
    bool InSpawnState() const { return inSpawnState; }
    void SetSpawnState(bool b) { inSpawnState = b; }

    void SetMovementRadius(f32 r);
    void SetManualMovementRadiusCenter(const xVec3* p);
    void ExitingSpawnState();
    f32 get_update_dist2() const;
    f32 get_surrender_dist2() const;
    bool ShouldHaveData();

    zNPCBaseQV2* npc_data = nullptr;
    u32 type = 0;
    const zNPCAssetQV2* npc_asset = nullptr;
    s32 npc_asset_size = 0;
    const xModelAssetInfo* model_asset = nullptr;
    xVec3 last_pos{};
    xVec3 last_orientation{};
    u8 canAttack = 1;
    u8 canDetect = 1;
    u8 canChase = 1;
    u8 hasNuke = 0;
    u8 ignoreAllDamage = 0;
    u8 inSpawnState = 0;
    u8 noMoreSpawning = 0;
    xVec3 moveRadiusCenter{};
    u8 hasManualMoveRadiusCenter = 0;
    xVec3 manualMoveRadiusCenter{};
    f32 moveRadius2 = 0.0f;
    f32 moveInnerRadius2 = 0.0f;
    instance_flags flags;
    zStoredSpawn storedSpawn;
};

// The links of a placed NPC's asset of `size` bytes: the last 32 per link,
// when they all lie after the record and start on a word; else null.
const xLinkAsset* zNPCAssetLinks(const zNPCAssetQV2* asset, s32 size);

// Scene hooks of the NPC types; every hook is empty for the current types.
struct zNPCTypeInfoQV2
{
    u32 id;
    void (*scene_init)();
    void (*scene_enter)();
    void (*setup)();
    void (*reset)();
    void (*scene_exit)();
};
const zNPCTypeInfoQV2* zNPCTypesGetInfo();

// The group an NPC belongs to ("npc:group").
struct group_asset
{
    static constexpr u16 VERSION = 1;
    xDynAsset dyn;
    s32 max_attackers;
};
static_assert(std::is_standard_layout_v<group_asset> && sizeof(group_asset) == 20);

struct group : xBase
{
    const group_asset* asset;
    s32 attacking_count;

    static void init(xBase& object, xDynAsset& asset, size_t size);
};
} // namespace zNPC

// The dynamic-asset loader of "npc:group".
void zNPCGroup_Load(void* record, xDynAsset* asset, u32 size);

// Levels of the per-level NPC tuning.
enum ezGameLevel
{
    ezGAMELEVEL_UT01 = 0,
    ezGAMELEVEL_DD01,
    ezGAMELEVEL_MT01,
    ezGAMELEVEL_BB01,
    ezGAMELEVEL_B101,
    ezGAMELEVEL_MM01,
    ezGAMELEVEL_RF01,
    ezGAMELEVEL_B201,
    ezGAMELEVEL_UW01,
    ezGAMELEVEL_CC01,
    ezGAMELEVEL_B301,
    ezGAMELEVEL_A10x,
    ezGAMELEVEL_A20x,
    ezGAMELEVEL_A30x,
    ezGAMELEVEL_Misc,
    ezGAMELEVEL_Total
};
extern s32 gNPCGameLevel;

// Maps the current scene to its level (from the manager's scene preparation).
void zNPCLevelSpecificSetup();
// The same for a given scene id.
void zNPCLevelSpecificSetupFor(u32 sceneID);
f32 zNPCLevelSpecificGetRoundRobinTimeOut();
f32 zNPCLevelSpecificGetUpdateDistance();
f32 zNPCLevelSpecificGetSurrenderDistance();

// Layout schemas of the placed NPCs, groups and NPC settings ('NPCS').
void zNPCAssetRegisterSchemas();
// Read step of NPC settings assets: the parameters' name hashes into host
// order, each text made to end inside its parameter.
void* NPCS_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

#endif
