#include "zCineFXShared.h"

#include "RpClump.h"
#include "RpSkin.h"
#include "RwTypes.h"
#include "iDebug.h"
#include "xDraw.h"
#include "xParEmitter.h"

#ifdef X_DEBUG
#include "xDebugTweak.h"

#include <cstdio>
#endif

void zCinFX_clamp_bone_index(s32& index, RpAtomic* model)
{
    s32 bones = 0;
    if (model)
    {
        if (const RpGeometry* geom = RpAtomicGetGeometry(model))
        {
            if (const RpSkin* skin = RpSkinGeometryGetSkin(geom))
            {
                bones = (s32)RpSkinGetNumBones(skin);
            }
        }
    }
    if (index < 0)
    {
        index = 0;
    }
    if (index > bones)
    {
        index = bones;
    }
}

void zCinFX_get_bone_matrix(RwMatrixTag* out, const RwMatrixTag* mats, s32 i)
{
    *out = mats[i];
    if (i != 0)
    {
        out->pos.x += mats[0].pos.x;
        out->pos.y += mats[0].pos.y;
        out->pos.z += mats[0].pos.z;
    }
}

void zCinFX_BoneProbe_Upd(const zCutsceneMgr*, NCINEntry* fxrec, s32 stage)
{
    if (stage == 1)
    {
        fxrec->flg_stat |= NCIN_FXF_DONE;
        return;
    }
    if (fxrec->flg_stat & NCIN_FXF_FIRST)
    {
        fxrec->fxdata.probedata.render = 0;
    }
}

void zCinFX_BoneProbe_AR(const zCutsceneMgr*, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats, u32,
                         u32 recordIndex, u32&)
{
    if (!fxrec->fxdata.probedata.render || fxrec->index.idx_anim != (s32)recordIndex || !mats)
    {
        return;
    }
    zCinFX_clamp_bone_index(fxrec->index.idx_bone, model);
    RwMatrixTag m;
    zCinFX_get_bone_matrix(&m, mats, fxrec->index.idx_bone);
    const xVec3& p = fxrec->basic.pos_A[0];
    xVec3& w = fxrec->basic.pos_B[0];
    w.x = m.right.x * p.x + m.up.x * p.y + m.at.x * p.z + m.pos.x;
    w.y = m.right.y * p.x + m.up.y * p.y + m.at.y * p.z + m.pos.y;
    w.z = m.right.z * p.x + m.up.z * p.y + m.at.z * p.z + m.pos.z;

    constexpr f32 k_ARM = 0.25f;
    iDebugNoteScreenDrawing();
    const xColor_tag old = xDrawGetColor();
    xDrawSetColor(255, 0, 0, 255);
    xDrawLine(w.x - k_ARM, w.y, w.z, w.x + k_ARM, w.y, w.z);
    xDrawSetColor(0, 255, 0, 255);
    xDrawLine(w.x, w.y - k_ARM, w.z, w.x, w.y + k_ARM, w.z);
    xDrawSetColor(0, 0, 255, 255);
    xDrawLine(w.x, w.y, w.z - k_ARM, w.x, w.y, w.z + k_ARM);
    xDrawSetColor(old);
}

void zCinFX_EntityBonePar_AR(const zCutsceneMgr*, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats, u32,
                             u32 recordIndex, u32&)
{
    if (fxrec->index.idx_anim != (s32)recordIndex || !mats)
    {
        return;
    }
    xParEmitter* pe = fxrec->fxdata.pardata.emitter;
    if (!pe)
    {
        return;
    }
    zCinFX_clamp_bone_index(fxrec->index.idx_bone, model);
    // The emitter's asset, particle system and group come with the particle
    // systems; until then an emitter has none, and nothing is emitted.
}

#ifdef X_DEBUG
namespace
{
void AddVec(const char* path, const char* group, const char* item, xVec3* v)
{
    char name[300];
    std::snprintf(name, sizeof(name), "%s|%s|%s", path, group, item);
    xDebugAddTweak(name, v, nullptr, nullptr, DTF_BUFFER);
}

void AddInt(const char* path, const char* group, const char* item, s32* v)
{
    char name[300];
    std::snprintf(name, sizeof(name), "%s|%s|%s", path, group, item);
    xDebugAddTweak(name, v, 0, 1000, nullptr, nullptr, DTF_BUFFER);
}
} // namespace

void zCinFX_BoneProbe_Twk(const char* path, NCINEntry* fxrec)
{
    AddVec(path, "Probe", "pos_A[0] - Bone Local Offset", &fxrec->basic.pos_A[0]);
    AddVec(path, "Probe", "pos_A[1] - unused", &fxrec->basic.pos_A[1]);
    AddVec(path, "Probe", "pos_B[0] - World Position", &fxrec->basic.pos_B[0]);
    AddVec(path, "Probe", "pos_B[1] - unused", &fxrec->basic.pos_B[1]);
    char name[300];
    std::snprintf(name, sizeof(name), "%s|Probe|render", path);
    xDebugAddTweak(name, &fxrec->fxdata.probedata.render, (u8)0, (u8)1, nullptr, nullptr, DTF_BUFFER);
}

void zCinFX_BasicInput_Twk(const char* path, NCINEntry* fxrec)
{
    AddVec(path, "\x03" "Basic", "\x01" "pos_A[0] - PtA", &fxrec->basic.pos_A[0]);
    AddVec(path, "\x03" "Basic", "\x02" "pos_A[1] - PtA", &fxrec->basic.pos_A[1]);
    AddVec(path, "\x03" "Basic", "\x03" "pos_B[0] - PtB", &fxrec->basic.pos_B[0]);
    AddVec(path, "\x03" "Basic", "\x04" "pos_B[1] - PtB", &fxrec->basic.pos_B[1]);
}

void zCinFX_IndexInput_Twk(const char* path, NCINEntry* fxrec)
{
    AddInt(path, "\x04" "Index", "\x01" "Cin Anim Index", &fxrec->index.idx_anim);
    AddInt(path, "\x04" "Index", "\x02" "Anim Bone Index", &fxrec->index.idx_bone);
    AddInt(path, "\x04" "Index", "\x03" "Anim Bone A Index", &fxrec->index.idx_boneA);
    AddInt(path, "\x04" "Index", "\x04" "Anim Bone B Index", &fxrec->index.idx_boneB);
}
#else
void zCinFX_BoneProbe_Twk(const char*, NCINEntry*)
{
}

void zCinFX_BasicInput_Twk(const char*, NCINEntry*)
{
}

void zCinFX_IndexInput_Twk(const char*, NCINEntry*)
{
}
#endif
