#ifndef ZSPRINGBOARD_H
#define ZSPRINGBOARD_H

// Springboards: boards that throw a player up. A bounce pad launches a
// player who lands on it at once; a trampoline compresses under the player
// and launches when the compression ends (or early, on a jump); a
// chargeboard compresses while the player holds jump and launches on the
// release. The board itself is an entity of the scene (`entityID`), whose
// model gives the board's position and facing; the springboard object
// keeps the board's state.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct SphereCollisionResults;

struct zSpringboardAsset
{
    xDynAsset dyn;
    u32 entityID;     // the board entity
    u32 type;         // 0 bounce pad, 1 trampoline, 2 chargeboard
    f32 angle;        // launch elevation in degrees above the board's facing; 90 is straight up
    f32 launchSpeed;  // speed of a full launch
    f32 compressTime; // seconds from the first touch to full compression
    f32 launchTime;   // seconds the board takes to spring back

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Context Object:Springboard"; }
};
static_assert(std::is_standard_layout_v<zSpringboardAsset> && sizeof(zSpringboardAsset) == 40);
static_assert(offsetof(zSpringboardAsset, entityID) == 16 && offsetof(zSpringboardAsset, type) == 20);
static_assert(offsetof(zSpringboardAsset, angle) == 24 && offsetof(zSpringboardAsset, launchSpeed) == 28);
static_assert(offsetof(zSpringboardAsset, compressTime) == 32 && offsetof(zSpringboardAsset, launchTime) == 36);

class zSpringboard : public xBase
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

    static void Init(void* record, xDynAsset* asset, u32 size);
    explicit zSpringboard(zSpringboardAsset* a);

    // Finds the board entity (scene set-up).
    void Setup();
    void Reset();
    void Update(f32 dt);

    s32 GetType() const { return type; }
    State GetState() const { return state; }
    f32 GetAngle() const { return asset != nullptr ? asset->angle : 90.0f; }
    // True when the contact is a landing on the top of the board.
    bool Mount(const SphereCollisionResults& contact) const;
    void Compress();
    void Launch();
    void GetLaunchVelocity(xVec3& out) const;
    // The compression's progress: seconds in and its whole length.
    f32 GetAnimTime() const { return timer; }
    f32 GetAnimDuration() const;
    // The board's placement: its entity's model matrix, else its frame.
    const xMat4x3* BoardMat() const;
    xEnt* GetEntity() const { return board; }
    // Has its board entity and sane values: only then can it be mounted.
    bool Usable() const { return board != nullptr && valid; }

    // The springboard whose board entity is `ent`, or null.
    static zSpringboard* FromEntity(const xBase* ent);

    zSpringboardAsset* asset = nullptr;
    xEnt* board = nullptr;
    s32 type = BouncePad;
    State state = Idle;
    f32 timer = 0.0f;
    bool valid = false;
};

void zSpringboardRegisterSchemas();
// Scene hooks: the boards are found at set-up, put back at reset.
void zSpringboard_SceneSetup();
void zSpringboard_SceneReset();

#endif
