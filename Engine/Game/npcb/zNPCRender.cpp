// How a behaviour NPC draws itself and its status effects: the normal pass,
// the frozen tint, the spinning nuke icon with its six shock rings, the
// stun icon over a grabbable NPC, the shield generator, the light kit and
// how much an NPC near the camera lets the view through.

#include "RpClump.h"
#include "RpGeometry.h"
#include "RwTexture.h"
#include "iSystem.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xEntRender.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xLightKit.h"
#include "xVec3.h"
#include "xstransvc.h"
#include "iCamera.h"
#include "xSettings.h"
#include "zCombat.h"
#include "zEnv.h"
#include "zForceFieldEffect.h"
#include "zGlobals.h"
#include "zRenderState.h"
#include "zSpark.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zScene.h"

#include <cmath>

namespace zNPC
{
f32 FREEZING_MUL_R = 0.05f;
f32 FREEZING_MUL_G = 0.2f;
f32 FREEZING_MUL_B = 0.9f;
RwTexture* whiteTex = nullptr;
zSparkEmitterAsset sNPCCommonDestroyShieldGeneratorSparks{};
} // namespace zNPC

using namespace zNPC;

namespace
{
// Sets the spacing of the rings as well as the loop over nukeRings, so that array must hold at
// least this many.
constexpr s32 kRings = 6;
// Shared by all NPCs, so a missing light kit is reported once and not for each of them.
bool sLightKitReported = false;

void FreeModel(xModelInstance*& m)
{
    if (m)
    {
        xModelInstanceFree(m);
        m = nullptr;
    }
}

// Leaves `m` unwritten when it returns false, so callers must test the result first.
bool CameraMatrix(xMat4x3& m)
{
    if (!globals.screen || !globals.screen->icam)
    {
        return false;
    }
    globals.screen->get_world_matrix(m);
    return true;
}
} // namespace

// The caller owns the instance and has to free it. Null means either that the asset is missing or
// that the model pool is full; the assertion lets the second pass only during a pool stress test.
xModelInstance* zNPC::zNPCCommonFindFXModel(u32 assetID)
{
    RpAtomic* atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(assetID, xFourCC("MODL")));
    if (!atomic)
    {
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (!m)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   xSTAssetName(assetID));
        return nullptr;
    }
    m->modelID = assetID;
    return m;
}

// Each ring runs the same cycle a sixth behind the one before, growing to scale 6 while it fades.
// With ratio 0.25, ring 0 has f 0.25, scale 1.5 and alpha 0.75; ring 3 starts at 0.5, so it wraps
// to f 0.75, scale 4.5 and alpha 0.25. When ratio equals a ring's start, f is 1 and the ring is
// fully faded. The position is left to the caller.
void zNPC::render_npc_nuke_ring_prepare(xModelInstance* ring, s32 index, f32 ratio, const xMat3x3* basis)
{
    const f32 t = f32(index) / f32(kRings);
    const f32 f = ratio > t ? ratio - t : ratio + 1.0f - t;
    // Rows of the scaled quarter turn about z, carried into the basis.
    const f32 k = 6.0f * f;
    auto toBasis = [&](f32 x, f32 y, f32 z) {
        return xVec3{x * basis->right.x + y * basis->up.x + z * basis->at.x,
                     x * basis->right.y + y * basis->up.y + z * basis->at.y,
                     x * basis->right.z + y * basis->up.z + z * basis->at.z};
    };
    xMat4x3& dst = *ring->Mat;
    dst.right = toBasis(0.0f, k, 0.0f);
    dst.up = toBasis(-k, 0.0f, 0.0f);
    dst.at = toBasis(0.0f, 0.0f, k);
    ring->Alpha = 1.0f - f;
}

void zNPCCommon::SceneSetup()
{
    whiteTex = TextureRead("npc_freezing_white", nullptr);
    zSparkEmitterAsset& a = sNPCCommonDestroyShieldGeneratorSparks;
    a = zSparkEmitterAsset{};
    a.num_sparks = 10;
    a.period = 0.3f;
    a.lifetime_min = 0.4f;
    a.lifetime_rand = 0.2f;
    a.dir_vary = 90.0f;
    a.velocity_min = 4.0f;
    a.velocity_rand = 2.0f;
    a.gravity = -9.8f;
    a.size_min = 0.1f;
    a.size_rand = 0.05f;
}

// Without `all`, only icons whose cause has ended are freed. The nuke icon and its rings go
// together, because render_npc_nuke loads the rings only when the icon itself is null.
void zNPCCommon::FreeEffectIcons(bool all)
{
    if (all || !inst || !inst->HasNuke())
    {
        FreeModel(nukeIcon);
        for (xModelInstance*& r : nukeRings)
        {
            FreeModel(r);
        }
    }
    if (all || !IsGrabbable())
    {
        FreeModel(stunIcon);
    }
}

void zNPCCommon::render_npc()
{
    if (!xEntIsVisible(this))
    {
        return;
    }
    manager.preRender();
    if (model && model->Mat && (shakeModelDisp.x != 0.0f || shakeModelDisp.y != 0.0f || shakeModelDisp.z != 0.0f))
    {
        // The shake is in model space; post_render_cleanup puts it back.
        xVec3 w;
        xMat3x3RMulVec(&w, model->Mat, &shakeModelDisp);
        model->Mat->pos += w;
    }
    xEntRender(this);
    if (zCombat* c = get_combat())
    {
        c->RenderEffectModel(this);
    }
    manager.render();
    NPCFXRender();
    const bool nuke = inst && inst->HasNuke();
    const bool grabbable = IsGrabbable();
    if (nuke || grabbable || HasDodgeAbility() || blurInstance)
    {
        // The old state is put back before the shield generator is handled, so the alpha state
        // covers only the two icons.
        const _SDRenderState old = zRenderStateCurrent();
        zRenderState(eRenderStateAlphaModels);
        // The icons go to the model bucket, drawn with the alpha models after
        // the opaque NPC.
        if (nuke)
        {
            render_npc_nuke();
        }
        if (grabbable)
        {
            render_npc_stun();
        }
        zRenderState(old);
    }
    if (HasDodgeAbility())
    {
        render_npc_shield_generator();
    }
}

// Copies the frame's position back instead of subtracting the shake. It tests the displacement
// again, so that must not return to zero between render_npc and this call, or the model stays
// shifted.
void zNPCCommon::post_render_cleanup()
{
    if (model && model->Mat && frame &&
        (shakeModelDisp.x != 0.0f || shakeModelDisp.y != 0.0f || shakeModelDisp.z != 0.0f))
    {
        model->Mat->pos = frame->mat.pos;
    }
}

void zNPCCommon::render_npc_shield_generator()
{
    if (!shieldGenerator || !shieldGenerator->Mat || !model || !model->Mat)
    {
        return;
    }
    xMat4x3 local;
    xMat3x3RotY(&local, GetShieldGeneratorBoneRotation());
    GetShieldGeneratorBoneOffset(&local.pos);
    const s32 bone = GetShieldGeneratorBoneIndex();
    // Here 0 is the root and bones count from 1; an index out of range falls back to the root.
    const s32 entry = bone >= 0 && bone <= s32(model->BoneCount) ? bone : 0;
    xMat4x3 boneWorld = model->Mat[0];
    if (entry > 0)
    {
        xMat4x3Mul(&boneWorld, &model->Mat[entry], model->Mat);
    }
    xMat4x3 m;
    xMat4x3Mul(&m, &local, &boneWorld);
    bool draw;
    // The timer runs down only in frames that draw the NPC. The generator stays visible until 0.2
    // seconds are left and the sparks begin below 0.3, so they overlap for a tenth of a second.
    // Once the timer has run out, the shield's energy decides again.
    if (destroyShieldGeneratorTimer > 0.0f)
    {
        destroyShieldGeneratorTimer -= gSceneUpdateTime;
        draw = destroyShieldGeneratorTimer > 0.2f;
        if (destroyShieldGeneratorTimer < 0.3f)
        {
            destroyShieldSparkTimer += gSceneUpdateTime;
            // Sparks come in fixed steps of a thirtieth of a second whatever the frame rate: a
            // frame of 0.05 seconds emits once and carries about 0.017 over.
            while (destroyShieldSparkTimer > 1.0f / 30.0f)
            {
                zSparkEmitter::EmitSparks(sNPCCommonDestroyShieldGeneratorSparks, m.pos, m.at, 1.0f / 30.0f,
                                          zForceFieldEffect::GetSparkSystemID(), zForceFieldEffect::GetGlintSystemID(),
                                          iSndGroupHandle(-1));
                destroyShieldSparkTimer -= 1.0f / 30.0f;
            }
        }
    }
    else
    {
        draw = ShieldHasEnergyToDeploy();
    }
    if (draw)
    {
        *shieldGenerator->Mat = m;
        xModelBucket_Add(shieldGenerator);
    }
}

// The NPC asset's own kit wins over the environment's object kit, and that over its BSP kit.
void zNPCCommon::SetDefaultLightKit()
{
    xLightKit* kit = nullptr;
    const _zEnv* env = globals.sceneCur ? globals.sceneCur->zen : nullptr;
    if (env && env->easset)
    {
        if (env->easset->objectLightKit)
        {
            kit = xLightKit_Find(xSTFindAsset(env->easset->objectLightKit));
        }
        if (!kit && env->easset->bspLightKit)
        {
            kit = xLightKit_Find(xSTFindAsset(env->easset->bspLightKit));
        }
    }
    const zNPCAssetQV2* a = inst ? inst->get_npc_asset() : nullptr;
    if (a && a->lightKitID)
    {
        // Replaces the environment's kit whatever the lookup returns; there is no way back to the
        // earlier choice.
        kit = xLightKit_Find(xSTFindAsset(a->lightKitID));
    }
    if ((!kit || !model) && !sLightKitReported)
    {
        sLightKitReported = true;
        xASSERTMSG(kit && model, "Bad initialization... Cannot set the default enemy light kit!");
    }
    if (model)
    {
        xModelSetLightKit(model, kit, 0.0f);
    }
}

// Returns the alpha for an NPC that may block the view. Where nothing can be measured the previous
// value stands; an NPC that is off screen, covers too little of it or is far enough away gets 1.
f32 zNPCCommon::CalcTranslucency()
{
    xMat4x3 cam;
    if (!globals.screen || !CameraMatrix(cam))
    {
        return prevAlpha;
    }
    const xVec3 c = bound.sph.center;
    const xVec3 rel{c.x - cam.pos.x, c.y - cam.pos.y, c.z - cam.pos.z};
    // A centre level with the camera has no usable projection, so this is tested before
    // world_to_screen.
    if (std::fabs(rel.x * cam.at.x + rel.y * cam.at.y + rel.z * cam.at.z) <= 1e-5f)
    {
        return prevAlpha;
    }
    const f32 r = bound.sph.r;
    // A second point, one radius along the camera's up, gives the sphere's radius in pixels once
    // both are projected.
    const xVec3 top{c.x + cam.up.x * r, c.y + cam.up.y * r, c.z + cam.up.z * r};
    xVec3 sc, st;
    globals.screen->world_to_screen(sc, c);
    globals.screen->world_to_screen(st, top);
    const f32 w = f32(FB_XRES), h = f32(FB_YRES);
    const f32 cx = sc.x * w, cy = sc.y * h;
    const f32 tx = st.x * w, ty = st.y * h;
    const f32 R = std::sqrt((cx - tx) * (cx - tx) + (cy - ty) * (cy - ty));
    const f32 left = cx - R, right = cx + R, topY = cy - R, bottom = cy + R;
    if (left >= w || right <= 0.0f || topY >= h || bottom <= 0.0f)
    {
        return 1.0f;
    }
    const f32 whole = (2.0f * R) * (2.0f * R);
    const f32 visW = std::fmin(right, w) - std::fmax(left, 0.0f);
    const f32 visH = std::fmin(bottom, h) - std::fmax(topY, 0.0f);
    // Compares the visible part of the square round the sphere with the whole. With R 100 and the
    // left edge at -50, 150 by 200 pixels of 200 by 200 are visible, a share of 0.75.
    if (whole <= 0.0f || visW * visH <= GetScreenBlockTolerance() * whole)
    {
        return 1.0f;
    }
    f32 nearClip = 0.0f, farClip = 0.0f;
    iCameraGetNearFarClip(nearClip, farClip);
    const xVec3 plane{cam.pos.x + cam.at.x * nearClip, cam.pos.y + cam.at.y * nearClip,
                      cam.pos.z + cam.at.z * nearClip};
    // Signed distance of the centre from the near plane, negative behind it; the fade spans five
    // radii to either side.
    const f32 d = (c.x - plane.x) * cam.at.x + (c.y - plane.y) * cam.at.y + (c.z - plane.z) * cam.at.z;
    const f32 D = 5.0f * r;
    if (D <= 0.0f || d <= -D)
    {
        return 1.0f;
    }
    if (d <= 0.0f)
    {
        // With radius 1, D is 5: alpha climbs from 0 at d -5 to 0.1 at the near plane, and is 0.05
        // at d -2.5.
        return 0.1f * (d + D) / D;
    }
    if (d <= D)
    {
        // Carries on from 0.1 at the near plane to 0.9 at D, with 0.5 halfway; beyond D the result
        // steps to 1.
        return 0.8f * (1.0f - (D - d) / D) + 0.1f;
    }
    return 1.0f;
}

void zNPCCommon::render_npc_freezing()
{
    if (freezeColorValue == 0.0f || !whiteTex || !model || !model->Data)
    {
        return;
    }
    RpGeometry* geo = RpAtomicGetGeometry(model->Data);
    RpMaterial* mat = geo ? RpGeometryGetMaterial(geo, 0) : nullptr;
    if (!mat)
    {
        return;
    }
    RwTexture* old = RpMaterialGetTexture(mat);
    if (old)
    {
        // Setting another texture makes the material drop its reference to the old one. This extra
        // reference keeps it alive until it is back in place, and RwTextureDestroy below releases
        // it.
        RwTextureAddRef(old);
    }
    RpMaterialSetTexture(mat, whiteTex);
    const f32 r = model->RedMultiplier;
    const f32 g = model->GreenMultiplier;
    const f32 b = model->BlueMultiplier;
    // Squared, so the tint comes in slowly: at a freeze value of 0.5 the blue multiplier is 0.25 *
    // 0.9 = 0.225.
    const f32 k = freezeColorValue * freezeColorValue;
    model->RedMultiplier = k * FREEZING_MUL_R;
    model->GreenMultiplier = k * FREEZING_MUL_G;
    model->BlueMultiplier = k * FREEZING_MUL_B;
    xEntRender(this);
    model->RedMultiplier = r;
    model->GreenMultiplier = g;
    model->BlueMultiplier = b;
    // The material hangs on the geometry, not on the model instance, so the swap has to be undone
    // along with the multipliers.
    RpMaterialSetTexture(mat, old);
    if (old)
    {
        RwTextureDestroy(old);
    }
}

// The result is in model space, and the caller multiplies it by the model's matrix. Only the
// bone's position is used, so the icon doesn't tilt with the bone.
void zNPCCommon::GetNukeIconMatrix(xMat4x3* m)
{
    xMat3x3RotY(m, nukeRotation);
    const s32 bone = GetNukeBoneIndex();
    const s32 entry = model && bone >= 0 && bone <= s32(model->BoneCount) ? bone : 0;
    xVec3 offset;
    GetNukeBoneOffset(&offset);
    // The root entry counts as the origin: Mat[0] is the model's own world matrix, which the
    // caller applies later, and using it here would count it twice.
    const xVec3 p = model && model->Mat && entry > 0 ? model->Mat[entry].pos : xVec3{0, 0, 0};
    m->pos = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
}

void zNPCCommon::render_npc_nuke()
{
    if (!model || !model->Mat)
    {
        return;
    }
    if (!nukeIcon)
    {
        nukeIcon = zNPCCommonFindFXModel(xStrHash("pickup_nuke"));
        for (xModelInstance*& r : nukeRings)
        {
            r = zNPCCommonFindFXModel(xStrHash("pickup_nuke_shock"));
        }
    }
    // The icon and rings are shown as a set; if one failed to load, all are freed, as a remaining
    // icon would stop the next attempt to load the rings.
    bool complete = nukeIcon != nullptr;
    for (xModelInstance* r : nukeRings)
    {
        complete = complete && r != nullptr;
    }
    if (!complete)
    {
        // Tried again next frame.
        FreeModel(nukeIcon);
        for (xModelInstance*& r : nukeRings)
        {
            FreeModel(r);
        }
        return;
    }

    nukeRotation += -6.0f * gSceneUpdateTime;
    xMat4x3 local;
    GetNukeIconMatrix(&local);
    xMat4x3Mul(nukeIcon->Mat, &local, model->Mat);
    xModelBucket_Add(nukeIcon);

    const xVec3 at0 = nukeIcon->Mat->pos;
    xMat3x3 basis;
    xMat4x3 cam;
    if (CameraMatrix(cam))
    {
        xVec3 d{cam.pos.x - at0.x, cam.pos.y - at0.y, cam.pos.z - at0.z};
        const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // With the camera exactly at the icon there is no direction to normalise, so a fixed axis
        // stands in and the division by zero is avoided.
        basis.at = len > 0.0f ? xVec3{d.x / len, d.y / len, d.z / len} : xVec3{1, 0, 0};
        basis.up = cam.up;
    }
    else
    {
        basis.at = {0, 0, 1};
        basis.up = {0, 1, 0};
    }
    xVec3Cross(&basis.right, &basis.up, &basis.at);

    // One cycle lasts three seconds. Subtracting 1 instead of resetting keeps the part of the
    // frame that ran past the end.
    nukeShockScaleRatio += gSceneUpdateTime / 3.0f;
    if (nukeShockScaleRatio > 1.0f)
    {
        nukeShockScaleRatio -= 1.0f;
    }
    for (s32 i = 0; i < kRings; i++)
    {
        nukeRings[i]->Mat->pos = at0;
        render_npc_nuke_ring_prepare(nukeRings[i], i, nukeShockScaleRatio, &basis);
        xModelBucket_Add(nukeRings[i]);
    }
}

void zNPCCommon::render_npc_stun()
{
    if (!model || !model->Mat)
    {
        return;
    }
    if (!stunIcon)
    {
        stunIcon = zNPCCommonFindFXModel(xStrHash("fx_bot_stun"));
    }
    xASSERTMSG(stunIcon, "stunIcon");
    if (!stunIcon)
    {
        return;
    }
    stunRotation += -3.0f * gSceneUpdateTime;
    stunAxisRotation += -8.0f * gSceneUpdateTime;
    xMat3x3 a;
    xMat3x3RotY(&a, stunRotation);
    xMat3x3 b;
    // A fixed tilt of 30 degrees between two turns about Y: one spins the icon about its own
    // leaning axis, the other swings that axis round.
    xMat3x3RotZ(&b, 0.523599f);
    xMat3x3 c;
    xMat3x3RotY(&c, stunAxisRotation);
    xMat3x3 ab;
    xMat3x3Mul(&ab, &a, &b);
    xMat3x3 r;
    xMat3x3Mul(&r, &ab, &c);
    xMat4x3& m = *stunIcon->Mat;
    m.right = {r.right.x * 0.6f, r.right.y * 0.6f, r.right.z * 0.6f};
    m.up = {r.up.x * 0.6f, r.up.y * 0.6f, r.up.z * 0.6f};
    m.at = {r.at.x * 0.6f, r.at.y * 0.6f, r.at.z * 0.6f};
    const s32 bone = GetNukeBoneIndex();
    const s32 entry = bone >= 0 && bone <= s32(model->BoneCount) ? bone : 0;
    xVec3 bonePos = model->Mat[0].pos;
    if (entry > 0)
    {
        // The bone's position is brought into world space first, so the icon's offset is added
        // along the world axes and doesn't turn with the NPC.
        xMat4x3ToWorld(&bonePos, model->Mat, &model->Mat[entry].pos);
    }
    xVec3 offset;
    GetStunIconBoneOffset(&offset);
    m.pos = {bonePos.x + offset.x, bonePos.y + offset.y, bonePos.z + offset.z};
    xModelBucket_Add(stunIcon);
}

// Plays one of `count` sounds with consecutive IDs. The offset is drawn at the NPC's first group
// with several sounds, 0xFFFF meaning not drawn yet, and is kept for later groups whatever their
// count. With ID 0x100 and offset 2 it plays 0x102; groups with a single sound ignore the offset.
u32 zNPCCommon::play_sound(const zAnimFxSoundGroup* group)
{
    if (!group)
    {
        return 0;
    }
    u32 id = group->ID;
    if (group->count > 1)
    {
        if (sound_id_offset == 0xFFFF)
        {
            sound_id_offset = u16(xrand_RandomChoice(group->count));
        }
        id += sound_id_offset;
    }
    const iSndGroupHandle snd = xSndMgrGetSoundGroup(id);
    if (!snd && xglobals->fromLauncher)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xASSERTMSG(false, "NPC %s couldn't locate sound id 0x%x (id offset #%d)\n", AssetName(), id,
                       s32(sound_id_offset == 0xFFFF ? 0 : sound_id_offset));
        }
    }
    return xSndMgrPlay(snd, 0x800, nullptr, nullptr, this, nullptr, nullptr);
}
