#ifndef ZNPCCOVER_H
#define ZNPCCOVER_H

// Cover points and the retreat-to-cover order. A level sends a group of
// behaviour NPCs "retreat to cover" with a group of cover points; each
// usable point goes to the nearest NPC that may take cover, every NPC
// holding at most one, and each holder hears the order with its point.
// Also the squad record the NPC manager keeps.

#include "xBase.h"
#include "xDynAsset.h"
#include "xSweptSphere.h"
#include "xTypes.h"
#include "xVec3.h"
#include "zGameCalls.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xGroup;

namespace zNPC
{
class zNPCCommon;
}

struct zNPCCoverPointAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "npc:CoverPoint"; }

    xDynAsset dyn;
    xVec3 location;     // where the NPC stands
    f32 directionYaw;   // degrees
    f32 directionPitch; // degrees
    f32 directionRoll;  // degrees
    u32 assetID;        // the covering object, 0 for none
};
static_assert(std::is_standard_layout_v<zNPCCoverPointAsset> && sizeof(zNPCCoverPointAsset) == 44);
static_assert(offsetof(zNPCCoverPointAsset, location) == 16 && offsetof(zNPCCoverPointAsset, assetID) == 40);

class zNPCCoverPoint : public xBase
{
public:
    // The dynamic-asset creation hook. A record too short is refused (the
    // point is never assigned); a covering id that names no entity is
    // reported and the point has no covering object.
    static void Init(xBase& object, xDynAsset& asset, size_t size);
    bool Seize(zNPC::zNPCCommon* npc);
    bool Release(zNPC::zNPCCommon* npc);
    zNPC::zNPCCommon* IsSeized() const { return seizedBy; }
    const xVec3& GetCoverLocation() const;
    xEnt* GetCoverObject() const { return coverObject; }
    const xPlane& GetCoverPlane() const { return playerCrossPlane; }

    const zNPCCoverPointAsset* coverPointAsset = nullptr;
    xEnt* coverObject = nullptr;
    xPlane playerCrossPlane{};
    zNPC::zNPCCommon* seizedBy = nullptr;
};

void zNPCCoverPoint_Load(void* record, xDynAsset* asset, u32 size);

class zNPCSquad
{
public:
    virtual ~zNPCSquad() = default;
    virtual void Update(f32 dt) = 0;

    s32 totalMembers = 0;
    zNPC::zNPCCommon* member[16] = {};
};

class zNPCSquadMeleeAttack : public zNPCSquad
{
public:
    void Update(f32) override {}
};

namespace zNPCCover_internal
{
// Player i's position, or null without that player; tests replace it.
extern const xVec3* (*playerPos)(s32 i);
} // namespace zNPCCover_internal

#endif
