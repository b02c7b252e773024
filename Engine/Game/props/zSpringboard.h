#ifndef ZSPRINGBOARD_H
#define ZSPRINGBOARD_H

// Springboards: props that throw a player who lands on them into the air.
// A bounce pad throws at once; a trampoline sinks under the player and then
// throws; a chargeboard sinks, stays down while the player charges and
// throws on the release. The springboard is an entity of its own: its model
// (from the asset's model id, whose model info is the id continued with
// ".MINF"), an oriented box round it, collision as static model geometry,
// and the four-state animation of the board ("Springboard" table). The
// player's trampoline, chargeboard and board-launch actions call into it.
//
// An asset of the wrong version or size, of an unknown type, or whose model
// cannot be made is reported and makes an inert springboard that only
// answers to its id.

#include "xDynAsset.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xAnimTable;
struct SphereCollisionResults;

struct zSpringboardAsset
{
    xDynAsset dyn;
    xVec3 location;
    f32 yaw; // radians
    f32 pitch;
    f32 roll;
    u32 modelID;    // model asset; its model info is xStrHashCat(modelID, ".MINF")
    f32 adjustment; // launch height correction within the size category, at most +-SIZE_SPACING / 2
    u8 top;         // nonzero: only a landing on the top face mounts it
    u8 type;        // 0 bounce pad, 1 trampoline, 2 chargeboard
    u8 size;        // size category 0, 1, 2, ...
    u8 pad;

    static constexpr u16 VERSION = 4;
    static const char* type_name() { return "Context Object:Springboard"; }
};
static_assert(std::is_standard_layout_v<zSpringboardAsset> && sizeof(zSpringboardAsset) == 52);
static_assert(offsetof(zSpringboardAsset, location) == 16 && offsetof(zSpringboardAsset, yaw) == 28);
static_assert(offsetof(zSpringboardAsset, pitch) == 32 && offsetof(zSpringboardAsset, roll) == 36);
static_assert(offsetof(zSpringboardAsset, modelID) == 40 && offsetof(zSpringboardAsset, adjustment) == 44);
static_assert(offsetof(zSpringboardAsset, top) == 48 && offsetof(zSpringboardAsset, type) == 49);
static_assert(offsetof(zSpringboardAsset, size) == 50);

class zSpringboard : public xEnt
{
public:
    enum Type
    {
        BouncePad = 0,
        Trampoline = 1,
        Chargeboard = 2
    };
    enum State
    {
        Idle = 0,
        Compressing = 1,
        Compressed = 2,
        Launching = 3
    };

    // Launch height of size 0, and what each size category adds.
    static constexpr f32 SMALL_LAUNCH_HEIGHT = 6.0f;
    static constexpr f32 SIZE_SPACING = 3.0f;
    // With `top`: how far the contact may lie from the top face, and how
    // far the contact normal may lean from the board's up axis.
    static constexpr f32 TOP_DIST_MAX = 0.05f;
    static constexpr f32 NORMAL_COS = 0.7f;

    // Dynamic-asset loader: checks the asset and builds the springboard in
    // place (inert when the asset or its model is unusable).
    static void Init(void* record, xDynAsset* asset, u32 size);
    explicit zSpringboard(zSpringboardAsset* a);

    // The "Springboard" animation table: the board's four states.
    static xAnimTable* CreateAnimTable();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);
    static void RenderCB(xEnt* ent);

    // A springboard entity that is not inert, or null.
    static zSpringboard* From(xBase* b);

    bool Inert() const { return asset == nullptr; }
    // Back at the asset's place and rotation; the state stays as it is.
    void Reset();
    void Compress();
    void Launch();
    // The throw: along the board's up axis tilted towards its at axis by
    // the launch angle, fast enough to rise the size's height against the
    // scene's gravity.
    void GetLaunchVelocity(xVec3& out) const;
    // Whether the player's contact counts as a landing on the board.
    bool Mount(const SphereCollisionResults& contact) const;
    s32 GetType() const { return asset != nullptr ? s32(asset->type) : BouncePad; }
    State GetState() const { return state; }
    f32 GetAngle() const { return angle; }
    // The launch angle in degrees, with its cosine and sine.
    void SetLaunchAngle(f32 degrees);
    // The model's root matrix, or null for an inert springboard.
    const xMat4x3* BoardMat() const;

    zSpringboardAsset* asset = nullptr; // null: inert
    State state = Idle;
    f32 angle = 90.0f; // launch angle in degrees ("LaunchAngle"), 90 straight up
    f32 cosAngle = 0.0f;
    f32 sinAngle = 1.0f;
};

void zSpringboardRegisterSchemas();

#endif
