#ifndef ZCONTEXTOBJECTCLIMBABLEROPE_H
#define ZCONTEXTOBJECTCLIMBABLEROPE_H

// Climbable ropes: a rope hanging from an anchor (a marker, a location or
// an entity it then follows) that swings in one vertical plane as a damped
// pendulum, carries at most one climber, blocks players and NPCs with two
// oriented boxes (above and below the climber's hands) and draws itself as
// a textured tube. A rope whose anchor does not resolve is inert: it is
// never updated, mounted or drawn.

#include "xDynAsset.h"
#include "xEnt.h"
#include "xMath3.h"
#include "zContextObject.h"

#include <cstddef>
#include <type_traits>

struct RwRaster;
struct xVec2;
struct xColor_tag;

struct zContextObjectClimbableRopeAsset
{
    xDynAsset dyn;
    u32 mountObjectID; // marker, "location" asset or entity the rope hangs from
    f32 length;        // anchor to the lower end
    f32 yaw;           // degrees in the package; radians once the rope is built
    u32 textureID;     // 0 for none
    f32 textureLength; // rope length one repetition of the texture covers

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Context Object:Climbable Rope"; }
};
static_assert(std::is_standard_layout_v<zContextObjectClimbableRopeAsset> &&
              sizeof(zContextObjectClimbableRopeAsset) == 36);
static_assert(offsetof(zContextObjectClimbableRopeAsset, mountObjectID) == 16 &&
              offsetof(zContextObjectClimbableRopeAsset, length) == 20 &&
              offsetof(zContextObjectClimbableRopeAsset, yaw) == 24 &&
              offsetof(zContextObjectClimbableRopeAsset, textureID) == 28 &&
              offsetof(zContextObjectClimbableRopeAsset, textureLength) == 32);

// A model-less entity that only serves as a collision volume: an oriented
// box in the frame of collisionMat.
struct zCollidable : xEnt
{
    zCollidable();
    void SetupCollision(const xBox& box);
    void UpdateCollision(const xMat4x3& m);
    void UpdateCollision(const xVec3& p);
    void ClearFlags();
    void RestoreFlags();

    xMat4x3 collisionMat;
};

// Rope tunables.
extern f32 ROPE_RADIUS;
extern s32 ROPE_SEGMENTS;
extern f32 ROPE_SPEED_Y_MIN;
extern f32 ROPE_SPEED_XZ_MIN;
extern f32 ROPE_MOUNT_RADIUS;
extern f32 ROPE_DIR_COS;
extern f32 ROPE_Y_ABOVE;
extern f32 ROPE_Y_BELOW;
extern f32 ROPE_SPEED_UP;
extern f32 ROPE_SPEED_DOWN;
extern xVec3 ROPE_GRAB_POINT_UP;
extern f32 ROPE_SWING_INPUT_ACCEL;
extern f32 ROPE_SWING_DAMPEN_K;
extern f32 ROPE_SWING_DAMPEN_K_FREE;
extern f32 ROPE_SWING_PERIOD;
extern f32 ROPE_SWING_ANGULAR_FREQ;
constexpr f32 ROPE_SWING_DIST = 3.0f;
constexpr f32 ROPE_SWING_ANGLE_MAX = 1.5707964f;

class zContextObjectClimbableRope : public zContextObject
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    explicit zContextObjectClimbableRope(zContextObjectClimbableRopeAsset* a);

    bool Mount(zCommonPlayer* player, MountData& data, f32 dt) override;
    zContextObjectType GetType() const override { return ezContextObjectType_ClimbableRope; }
    void Dismount() override { climberEnt = nullptr; }

    void Setup();
    void Reset();
    void Update(f32 dt);
    xVec3 GetPos() const;
    f32 GetLength() const { return asset != nullptr ? asset->length : 0.0f; }
    bool CanMount(zCommonPlayer* player, MountData& data, f32& best) const;
    bool Ascend(f32 dt);
    bool Descend(f32 dt);
    void SwingInput(f32 v) { swingInput = v; }
    void UpdateClimberFrame() const;
    void ClearCollisionFlags();
    void RestoreCollisionFlags();
    // Has its asset and an anchor: updated, mounted and drawn.
    bool Usable() const { return usable; }
    void Render() const;
    // The drawn strip: StripVertexCount() vertices (none with no facets),
    // in world coordinates, all white.
    static s32 StripVertexCount();
    void FillStrip(xVec3* pos, xVec2* uv, xColor_tag* color) const;

    static void UpdateAll(f32 dt);
    static void RenderAll();
    static void AddStaticTweaks();
    static void RecalcAngFreq();
    // The current swing limit for the hands at `ropePos` from the anchor.
    static f32 SwingLimit(f32 ropePos);

    zCollidable collidables[2];
    zContextObjectClimbableRopeAsset* asset = nullptr;
    RwRaster* raster = nullptr;
    xEnt* ent = nullptr; // the anchor entity when attachEnt is set
    xVec3 pos{};         // else the anchor position
    f32 swingAngle = 0.0f;
    f32 swingAngleVel = 0.0f;
    f32 swingInput = 0.0f;
    xMat3x3 orientation{};
    xEnt* climberEnt = nullptr;
    f32 climberRopePos = 0.0f;
    xVec3 climberHandPos{};
    u8 attachEnt = 0;
    u8 usable = 0;

private:
    xVec3 Dir(f32 angle) const;
};

// The asset layout of the climbable rope.
void zContextObjectClimbableRopeRegisterSchema();

#endif
