// How a behaviour NPC draws itself and its status effects: the normal pass,
// the frozen tint, the spinning nuke icon with its six shock rings and the
// stun icon over a grabbable NPC.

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
#include "xVec3.h"
#include "xstransvc.h"
#include "zGlobals.h"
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
} // namespace zNPC

using namespace zNPC;

namespace
{
constexpr s32 kRings = 6;

void FreeModel(xModelInstance*& m)
{
    if (m)
    {
        xModelInstanceFree(m);
        m = nullptr;
    }
}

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
}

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
    xEntRender(this);
    manager.render();
    const bool nuke = inst && inst->HasNuke();
    const bool grabbable = IsGrabbable();
    if (nuke || grabbable)
    {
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
    }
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
        RwTextureAddRef(old);
    }
    RpMaterialSetTexture(mat, whiteTex);
    const f32 r = model->RedMultiplier;
    const f32 g = model->GreenMultiplier;
    const f32 b = model->BlueMultiplier;
    const f32 k = freezeColorValue * freezeColorValue;
    model->RedMultiplier = k * FREEZING_MUL_R;
    model->GreenMultiplier = k * FREEZING_MUL_G;
    model->BlueMultiplier = k * FREEZING_MUL_B;
    xEntRender(this);
    model->RedMultiplier = r;
    model->GreenMultiplier = g;
    model->BlueMultiplier = b;
    RpMaterialSetTexture(mat, old);
    if (old)
    {
        RwTextureDestroy(old);
    }
}

void zNPCCommon::GetNukeIconMatrix(xMat4x3* m)
{
    xMat3x3RotY(m, nukeRotation);
    const s32 bone = GetNukeBoneIndex();
    const s32 entry = model && bone >= 0 && bone <= s32(model->BoneCount) ? bone : 0;
    xVec3 offset;
    GetNukeBoneOffset(&offset);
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
        basis.at = len > 0.0f ? xVec3{d.x / len, d.y / len, d.z / len} : xVec3{1, 0, 0};
        basis.up = cam.up;
    }
    else
    {
        basis.at = {0, 0, 1};
        basis.up = {0, 1, 0};
    }
    xVec3Cross(&basis.right, &basis.up, &basis.at);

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
        xMat4x3ToWorld(&bonePos, model->Mat, &model->Mat[entry].pos);
    }
    xVec3 offset;
    GetStunIconBoneOffset(&offset);
    m.pos = {bonePos.x + offset.x, bonePos.y + offset.y, bonePos.z + offset.z};
    xModelBucket_Add(stunIcon);
}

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
