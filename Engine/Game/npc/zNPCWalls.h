#ifndef ZNPCWALLS_H
#define ZNPCWALLS_H

// NPC walls: a level object that fences component NPCs in with invisible,
// one-sided walls in the XZ plane. Every move point of the object's group
// and its first connection make one wall; a walker on a wall's normal side
// cannot cross it. Steering pushes its feelers away from walls and pulls
// back a move that crosses one against its normal.

#include "xBase.h"
#include "xDynAsset.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xGroup;

// The walls asset (dynamic type "Enemy:NPC Walls"); its links follow.
struct zNPCWallsAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 npcWallsGroup; // a group of move points
    u32 flags;         // bit 0: from each point to its connection

    static const char* type_name() { return "Enemy:NPC Walls"; }
};
static_assert(std::is_standard_layout_v<zNPCWallsAsset> && sizeof(zNPCWallsAsset) == 24);
static_assert(offsetof(zNPCWallsAsset, npcWallsGroup) == 16 && offsetof(zNPCWallsAsset, flags) == 20);

#ifdef X_BRANCH
#include "xVec2.h"
#include "zSweptCircle.h"
#endif

class zNPCWalls : public xBase
{
public:
#ifdef X_BRANCH
    // A wall in the ground plane (xVec2 holds x and z). Its front is the
    // side its normal points to.
    struct zWall
    {
        xVec2 start;
        xVec2 end;
        xVec2 dir;    // unit, start to end
        xVec2 normal; // (dir.z, -dir.x)
        f32 length;

        void InitializeXZ(const xVec3& a, const xVec3& b);
        void Initialize(const xVec2& start, const xVec2& end);
        // The segment p..p+d against the wall: t the fraction along it.
        bool IntersectsRay(const xVec2& p, const xVec2& d, f32& t, xVec2& hit) const;
        // Where the line through p along d crosses the wall's line, as a
        // fraction of the wall from its start (the largest float when they
        // are parallel).
        f32 IntersectsLine(const xVec2& p, const xVec2& d) const;
        // Records a contact of the sweep with this wall when it is nearer
        // than the nearest so far.
        bool IntersectsSweptCircle(zSweptCircle& sc) const;
    };
#else
    struct zWall
    {
        f32 x, z;   // start
        f32 dx, dz; // start to end
        f32 nx, nz; // unit normal, the side it blocks from
        f32 length;

        void Initialize(const xVec3* a, const xVec3* b);
        bool Intersects(const xVec3& start, const xVec3& move, f32& t, xVec3& point) const;
    };
#endif

    // The scene's creation hook.
    static void InitDynamic(xBase& place, xDynAsset& asset, unsigned long size);
    static void InitDynamic(void* record, xDynAsset* asset, u32 size);
    // Scene set-up, for every walls object once all objects exist.
    static void Setup(xBase* walls);
    void Setup();
    void Initialize(xGroup* group, bool forward);
    // The nearest wall the segment start..start+move crosses.
    bool Intersects(const xVec3& start, const xVec3& move, f32& t, xVec3& point, xVec3& normal) const;
#ifdef X_BRANCH
    // The same in the ground plane: the hit point at height 0.
    bool IntersectsRayXZ(const xVec3& start, const xVec3& delta, f32& t, xVec3& hitPoint, xVec3& normal) const;
    // Every wall against the sweep; wallID the last wall that shortened it
    // (-1 for none). True when the sweep holds a contact.
    bool IntersectsSweptCircle(zSweptCircle& sc, s32& wallID) const;
    const xVec2& GetWallNormal(s32 wallID) const;
#endif

    s32 GetNumberOfWalls() const
    {
        return numberOfWalls;
    }
    const zWall* GetWalls() const
    {
        return walls;
    }

    zNPCWallsAsset* npcWallsAsset;
    zWall* walls;
    s32 numberOfWalls;
};

void zNPCWallsRegisterSchemas();

#endif
