#ifndef ZMINIGAMEPICKUPCONTROLLER_H
#define ZMINIGAMEPICKUPCONTROLLER_H

// Timed power-ups of the arcade games: every so often one pickup of a
// randomly chosen type is placed at a random member of a spawn group,
// stays for a while and is taken by the first player that touches it. The
// game owns the controller, registers its types, and updates, renders and
// tests it each frame.

#include "xMath3.h"
#include "xTypes.h"

struct xGroup;
struct xModelInstance;

constexpr s32 MAX_PICKUP_TYPES = 16;

struct zMiniGamePickupType
{
    s32 id = 0;            // the game's pickup identifier
    f32 likelyhood = 0.0f; // 0..1, see GetRandomType
    f32 activeTime = 0.0f; // seconds the effect lasts
    u32 soundID = 0;       // sound group played when taken; 0 = none
    u32 modelID = 0;       // model shown
};

struct zMiniGamePickupAvailable
{
    s32 idx = -1; // index of its type
    xModelInstance* modelInstance = nullptr;
    xMat4x3 position{};
};

class zMiniGamePickupController
{
public:
    zMiniGamePickupController() = default;
    virtual ~zMiniGamePickupController() = default;

    // A type index drawn by likelihood; -1 when no type can be drawn
    // (none registered, or none with a likelihood above 0).
    virtual s32 GetRandomType();
    // Shows a pickup of type `typeIdx` at a random member of the spawn
    // group; without a group, a member with a position or a valid type
    // nothing is placed and the controller waits for the next spawn.
    virtual void SetAvailablePickup(s32 typeIdx);
    virtual void Setup(xGroup* inGroup, f32 spawnTime, f32 showTime, bool clearTypes);
    virtual void Update(f32 dt);
    // Whether a pickup on show lies within `radius` of `pos` (inclusive);
    // then it is taken, its id goes to *outType and its sound plays.
    virtual bool Test(xVec3* pos, f32 radius, s32* outType);
    virtual void Reset();
    virtual void Render();
    // Appends a type; a 17th is refused with a report.
    virtual void AddType(s32 id, f32 likelyhood, f32 activeTime, u32 modelID, u32 soundID);
    virtual f32 GetActiveTime(s32 typeIdx);

    xVec3* GetAvailablePos() { return &available.position.pos; }
    // Frees the model of the pickup on show (scene exit).
    void Exit();

    s32 state = 0; // 0 waiting to spawn, 1 a pickup on show
    f32 initialSpawnTime = 0.0f;
    f32 currentSpawnTime = 0.0f;
    f32 initialShowTime = 0.0f;
    f32 currentShowTime = 0.0f;
    xGroup* spawnGroup = nullptr;
    zMiniGamePickupType type[MAX_PICKUP_TYPES];
    s32 typeCount = 0;
    zMiniGamePickupAvailable available;
};

// The place of a group member, by the member's kind: an entity's position
// or a pointer marker's location (and its yaw, pitch and roll as the
// rotation when `rotate`). `mat` is the identity with that position
// otherwise. False, with `mat` untouched, for a member that has no place.
bool zMiniGameGroupMemberMat(xGroup* g, u32 index, xMat4x3* mat, bool rotate);
// A random member's place (one draw among the members); false for a
// missing or empty group or a member without a place.
bool zMiniGameGroupRandomMat(xGroup* g, xMat4x3* mat, bool rotate);

#endif
