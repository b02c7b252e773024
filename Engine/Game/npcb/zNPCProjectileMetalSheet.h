#ifndef ZNPCPROJECTILEMETALSHEET_H
#define ZNPCPROJECTILEMETALSHEET_H

// A sheet of metal an NPC carries on one of its bones; once thrown it
// flies spinning until it touches a standing player or the world, and
// shatters. It deals no damage.

#include "xBound.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xShadowSimple.h"
#include "xTypes.h"
#include "zNPCProjectile.h"

struct xEnt;
struct xModelInstance;
struct zShrapnelAsset;

constexpr f32 OFFSET_X = 1.9f;
constexpr f32 OFFSET_Y = 0.03f;
constexpr f32 OFFSET_Z = 1.3f;
constexpr f32 METAL_SHEET_SHADOW_R = 1.0f;
constexpr f32 METAL_SHEET_SHADOW_STRENGTH = 80.0f;
constexpr f32 METAL_SHEET_LIFETIME = 15.0f;
constexpr f32 METAL_SHEET_SPEED = 10.0f;
constexpr f32 METAL_SHEET_SPIN = 12.73240f; // 40/pi radians a second
constexpr u32 METAL_SHEET_MODEL_ID = 0x0C100ADD;
constexpr u32 METAL_SHEET_SHRAPNEL_ID = 0xB33FC4C0;
constexpr u32 METAL_SHEET_SOUND_ID = 0xD2A423CD;

struct MetalSheetConfig
{
    xEnt* owner;
    xMat4x3 startMat;
    u32 attachBone;
};

class zNPCProjectileMetalSheet : public zNPCProjectileBase<zNPCProjectileMetalSheet, eProjectileMetalSheet, 20>
{
public:
    zNPCProjectileMetalSheet() = default;

    void Freeze() override {}
    bool IsActive() const override { return active != 0; }
    void Reset() override { Destroy(); }
    void Update(f32 dt) override;
    void Render() override;
    void Destroy() override;
    bool Setup(void* configData) override;

    static void StaticSetup();
    // Lets go of a held sheet: it flies along `dir` (not normalised).
    void Throw(const xVec3& dir);

    xEnt* owner = nullptr;
    u32 modelID = 0;
    xModelInstance* model = nullptr;
    // The sheet's own activity flag, which IsActive reports.
    u8 active = 0;
    u32 attachBone = 0;
    f32 lifetime = 0.0f;
    xVec3 direction{0.0f, 0.0f, 0.0f};
    xBound bound{};
    u32 currentState = 0; // 0 held by the owner, 1 flying
    xVec3 prevPosition{0.0f, 0.0f, 0.0f};
    xVec3 prevPrevPosition{0.0f, 0.0f, 0.0f};
    xShadowSimpleCache simpShadow{}; // the blob under it, held or flying
    xSndHandle sheetSoundHandle = XSNDMGR_INVALID_SND_HANDLE;

private:
    void Collide(const xVec3& dpos, f32 dt);
    void Hit();
    void PlayDestroySound();
};

#endif
