#ifndef ZCOMPPERCEPTION_H
#define ZCOMPPERCEPTION_H

// The perception component: whether a component NPC currently perceives
// one target entity (the first player unless its parameters name another)
// through up to five shapes, and whether it still remembers the target
// after losing it. It evaluates at a fixed interval and enlarges its shapes
// while the target is remembered, so that detection has hysteresis. The
// NPC's logic reads the result fields.

#include "xDynAsset.h"
#include "xVec3.h"
#include "zNPCComponent.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
class zICompNPCEntity;

enum eCompPerceptionType
{
    eCompPerceptionType_None = 0,
    eCompPerceptionType_Sphere = 1,
    eCompPerceptionType_SoundSphere = 2,
    eCompPerceptionType_Cylinder = 3,
    eCompPerceptionType_Cone = 4,
    eCompPerceptionType_Tri = 5
};

// Shape bits of `flags`.
constexpr u32 k_ZPERCEPTION_SPHERE = 0x1;
constexpr u32 k_ZPERCEPTION_SOUND_SPHERE = 0x2;
constexpr u32 k_ZPERCEPTION_CYLINDER = 0x4;
constexpr u32 k_ZPERCEPTION_CONE = 0x8;
constexpr u32 k_ZPERCEPTION_TRI = 0x10;

// The parameter block, and at the same time the layout of a perception
// parameter asset (swapped in place by the package reader, then read where
// it lies): no virtual table, the asset head first.
class zCompPerceptionParams : public zCompParameters
{
public:
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Enemy:NPC Perception"; }

    // The defaults; the asset head is left alone.
    zCompPerceptionParams() : head{} { SetDefaults(); }
    void SetDefaults();

    // The asset `id` in place, or null when it is missing or not 120 bytes
    // (reported).
    static zCompPerceptionParams* GetParamsFromAsset(u32 id);
    // Start-up: the class-wide default block gets its defaults.
    static void InitDefaults();

    static zCompPerceptionParams sNPCGenericDefault;
    static zCompPerceptionParams* spNPCGenericDefault;

    xDynAsset head;
    u32 perceivedEntity;
    u32 setToTemplate;
    f32 detectedUpdateFrequency;
    f32 lostUpdateFrequency;
    f32 perceptionMemoryTime;
    u32 flags;
    f32 sphereR;
    f32 sphereRatio;
    f32 soundSphereR;
    f32 soundSphereRatio;
    f32 soundSphereMinNoise;
    f32 cylinderR;
    f32 cylinderHUp;
    f32 cylinderHDown;
    f32 cylinderRatio;
    f32 coneTheta;
    f32 coneD;
    f32 coneRatio;
    f32 triTheta;
    f32 triD;
    f32 triHUp;
    f32 triHDown;
    f32 triRatio;
    f32 losConeTheta;
    u32 detectionAction;
    u32 lostAction;
};
static_assert(std::is_standard_layout_v<zCompPerceptionParams> && !std::is_polymorphic_v<zCompPerceptionParams>);
static_assert(sizeof(zCompPerceptionParams) == 120);
static_assert(offsetof(zCompPerceptionParams, head) == 0);
static_assert(offsetof(zCompPerceptionParams, perceivedEntity) == 16);
static_assert(offsetof(zCompPerceptionParams, setToTemplate) == 20);
static_assert(offsetof(zCompPerceptionParams, detectedUpdateFrequency) == 24);
static_assert(offsetof(zCompPerceptionParams, lostUpdateFrequency) == 28);
static_assert(offsetof(zCompPerceptionParams, perceptionMemoryTime) == 32);
static_assert(offsetof(zCompPerceptionParams, flags) == 36);
static_assert(offsetof(zCompPerceptionParams, sphereR) == 40);
static_assert(offsetof(zCompPerceptionParams, sphereRatio) == 44);
static_assert(offsetof(zCompPerceptionParams, soundSphereR) == 48);
static_assert(offsetof(zCompPerceptionParams, soundSphereRatio) == 52);
static_assert(offsetof(zCompPerceptionParams, soundSphereMinNoise) == 56);
static_assert(offsetof(zCompPerceptionParams, cylinderR) == 60);
static_assert(offsetof(zCompPerceptionParams, cylinderHUp) == 64);
static_assert(offsetof(zCompPerceptionParams, cylinderHDown) == 68);
static_assert(offsetof(zCompPerceptionParams, cylinderRatio) == 72);
static_assert(offsetof(zCompPerceptionParams, coneTheta) == 76);
static_assert(offsetof(zCompPerceptionParams, coneD) == 80);
static_assert(offsetof(zCompPerceptionParams, coneRatio) == 84);
static_assert(offsetof(zCompPerceptionParams, triTheta) == 88);
static_assert(offsetof(zCompPerceptionParams, triD) == 92);
static_assert(offsetof(zCompPerceptionParams, triHUp) == 96);
static_assert(offsetof(zCompPerceptionParams, triHDown) == 100);
static_assert(offsetof(zCompPerceptionParams, triRatio) == 104);
static_assert(offsetof(zCompPerceptionParams, losConeTheta) == 108);
static_assert(offsetof(zCompPerceptionParams, detectionAction) == 112);
static_assert(offsetof(zCompPerceptionParams, lostAction) == 116);

// The layout of the perception asset for the package reader.
void zCompPerceptionRegisterSchemas();

// One evaluation's cache: each derived quantity is computed once, when a
// shape first asks for it.
class zCompPerceptionDynamics
{
public:
    zCompPerceptionDynamics(zICompNPCEntity* ent, xEnt* target);

    f32 Dist2();
    f32 DistXZ2();
    f32 DY();
    f32 TanTheta2();

private:
    // Kept with the places read from them, for the debugger.
    [[maybe_unused]] zICompNPCEntity* npcEnt;
    [[maybe_unused]] xEnt* target;
    const xVec3* pos;
    const xVec3* at;
    const xVec3* targetPos;
    xVec3 diff = {0, 0, 0};
    f32 dist2 = 0.0f;
    f32 distXZ2 = 0.0f;
    f32 dy = 0.0f;
    f32 tanThetaXZ = 0.0f;
    f32 tanThetaYZ = 0.0f;
    f32 tanTheta2 = 0.0f;
    bool haveDiff = false;
    bool haveXZ = false;
    bool haveTan = false;
};

class zCompPerception : public zICompPerception
{
public:
    zCompPerception() { Clear(); }

    void Attached() override;
    void Detached() override { Clear(); }
    void AllAttached() override;
    void SetParameters(const zCompParameters* p) override { params = static_cast<const zCompPerceptionParams*>(p); }
    void Update(xScene*, f32) override {}
    void PreUpdate(xScene* scene, f32 dt) override;
#ifdef X_BRANCH
    // Timers and findings cleared; the parameters and the last target and
    // place stay.
    void Reset() override;
    bool IsPerceived() const override
    {
        return perceived;
    }
    bool IsRemembered() const override
    {
        return remembered;
    }
#endif
    static void AddStaticTweaks()
    {
    }

    const zCompPerceptionParams* Params() const
    {
        return params;
    }

    const zCompPerceptionParams* params = nullptr;
    xEnt* perceivedEntity = nullptr;
    eCompPerceptionType perceptionType = eCompPerceptionType_None;
    xVec3 perceivedLocation = {0, 0, 0};
    f32 updateTimer = 0.0f;
    f32 perceivedTimer = 0.0f;
    f32 lostTimer = 0.0f;
    f32 tanConeHTheta = 0.0f;
    f32 tanTriHTheta = 0.0f;
    f32 tanLosHTheta = 0.0f;
    bool perceived = false;
    bool remembered = false;

private:
    void Clear();
    void Perceived(eCompPerceptionType type, xEnt* target, f32 dt);
    void NotPerceived(f32 dt);
    bool TestShape(eCompPerceptionType type, zCompPerceptionDynamics& dyn);
};

namespace zNPCHelper
{
void RotateWorldToLocal(xVec3& out, const xVec3& v, const xVec3& at);
}

namespace zCompPerception_internal
{
// Tests: a fixed noise level of the first player (negative: the player's own).
void SetNoiseOverride(f32 level);
// Tests: where perception assets are looked up in place of the packages
// (null: the packages).
void SetFindAsset(void* (*find)(u32 id, u32* size));
} // namespace zCompPerception_internal

#endif
