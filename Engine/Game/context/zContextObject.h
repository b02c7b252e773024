#ifndef ZCONTEXTOBJECT_H
#define ZCONTEXTOBJECT_H

// Context objects: level objects an airborne player latches onto
// (tightropes, pole swings, climbable ropes), and the per-player manager
// that picks one, brings the player onto it and lets it go again. The
// manager's static half sets the scene's objects up, draws the tightropes
// and shows the proximity glints.

#include "xBase.h"
#include "xDebug.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zFXGlint.h"

class zCommonPlayer;
class zPlayer;
struct xEnt;
struct xEntFrame;
struct xModelInstance;

enum zContextObjectType
{
    ezContextObjectType_Tightrope = 0,
    ezContextObjectType_PoleSwing = 1,
    ezContextObjectType_ClimbableRope = 2,
    ezContextObjectType_Count = 3
};

// A fixed set of N bits.
template <u32 N>
struct bit_array
{
    u8 bytes[(N + 7) / 8]{};

    bool get(u32 index) const
    {
        xASSERTMSG(index < N, "Sorry, index (%i) is too big for the size (%i)", s32(index), s32(N));
        return index < N && (bytes[index / 8] >> (index % 8)) & 1;
    }
    void set(u32 index, bool value)
    {
        xASSERTMSG(index < N, "Sorry, index (%i) is too big for the size (%i)", s32(index), s32(N));
        if (index >= N)
        {
            return;
        }
        if (value)
        {
            bytes[index / 8] = u8(bytes[index / 8] | (1u << (index % 8)));
        }
        else
        {
            bytes[index / 8] = u8(bytes[index / 8] & ~(1u << (index % 8)));
        }
    }
    void clear()
    {
        for (u8& b : bytes)
        {
            b = 0;
        }
    }
};

class zContextObject : public xBase
{
public:
    // What the winning object's mount test records for its Mount.
    union MountData
    {
        struct
        {
            f32 u; // curve parameter of the landing point
        } tightrope;
        struct
        {
            xVec3 pos;  // where the player's root must be
            u8 forward; // face along the pole's right axis
        } poleSwing;
    };

    virtual ~zContextObject() = default;
    // Moves the player one frame towards the mount point; true once there.
    virtual bool Mount(zCommonPlayer* player, MountData& data, f32 dt) = 0;
    virtual zContextObjectType GetType() const = 0;
    virtual void Dismount() {}

    // Steps the frame's displacement towards `target`, at least
    // MOUNT_SPEED_MIN per second; true (and exactly there) once in reach.
    static bool MoveTowardsMountPoint(xEntFrame& frame, const xVec3& target);
    // Turns the frame's yaw towards `targetYaw` at ROTATION_SPEED; true once
    // within this frame's turn.
    static bool MatchOrientation(xEntFrame& frame, f32 targetYaw, f32 dt);
    static bool MatchOrientation(xEntFrame& frame, const xVec3& dir, f32 dt, bool forward);
    static f32 GetPriority(f32 d2) { return d2; }
    static void AddStaticTweaks();

    // Turn rate limit of MatchOrientation (radians per second).
    static f32 ROTATION_SPEED;
};
static_assert(sizeof(zContextObject::MountData) == 16);

// Context object tunables.
extern f32 GLINT_RANDOM_RADIUS;
constexpr f32 MOUNT_SPEED_MIN = 4.5f;
constexpr f32 k_CONTEXT_PROXIMITY_RADIUS2 = 225.0f;
constexpr s32 k_CONTEXT_ENT_FX_MAX = 16;

class zContextObjectManager
{
public:
    using MountData = zContextObject::MountData;

    // ---- the scene's objects ----
    static void Setup();
    static void Render();
    static void AddEntFX(xEnt* ent);
    static void EmitSparks(f32& accum, const xVec3& pos, xModelInstance* model, f32 radius, f32 dt);

    // ---- one player's ----
    void Reset();
    void BeginUpdate(zCommonPlayer* player, f32 dt);
    void Update(zCommonPlayer* player, f32 dt);
    void UpdateProximityFX(zPlayer* player, f32 dt);
    bool CheckObjectType(zContextObjectType type);
    void SetTransitionType(zContextObjectType type);
    void Dismount(zCommonPlayer* player);
    void MountReset();
    bool Mounting() const { return !mounted && currentObject != nullptr; }
    bool Mounted() const { return mounted && currentObject != nullptr; }
    zContextObject* GetCurrentObject() const { return currentObject; }
    MountData& GetMountData() { return mountData; }

    MountData mountData{};
    zContextObject* currentObject = nullptr;
    u8 mounted = 0;
    u8 attemptContextMove = 0;
    bit_array<3> transition{};
    u32 animStateID = 0;

    // Scene-wide state, rebuilt by Setup.
    static zFX::glint::config glint_config;
    static f32* glintEmit[5];
    static u32 glintEmitCount[5];
    static xEnt* entFXList[k_CONTEXT_ENT_FX_MAX];
    static s32 entFXCount;
};

#endif
