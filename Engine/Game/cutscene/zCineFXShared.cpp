/*
 * Provides building blocks that effect tables can use as entry callbacks: a bone probe, a particle
 * emitter that follows a bone, and tweak menus for an entry's inputs. The pose callbacks share one
 * path: they check the record and their data, clamp the bone index, build the bone's matrix from
 * the pose, then draw or emit there. The last position found is kept in the entry's pos_B[0]. The
 * emitter also depends on the frame time that the per-frame run stores before poses arrive.
 */
#include "zCineFXShared.h"

#include "RpClump.h"
#include "RpSkin.h"
#include "RwTypes.h"
#include "iDebug.h"
#include "xDraw.h"
#include "xPar.h"
#include "xParEmitter.h"
#include "xParEmitterType.h"
#include "xParGroup.h"
#include "xParSys.h"

#include <cmath>
#include <cstring>

#ifdef X_DEBUG
#include "xDebugTweak.h"

#include <cstdio>
#endif

// The upper bound is the bone count itself, since matrix 0 is the root: 30 bones allow 0 to 30.
// Without a model, geometry or skin the count is 0 and every index becomes 0. The caller's value
// is changed in place.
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

// Matrices other than the root hold positions relative to the root's, so its translation is added:
// root x 10 and bone x 1.5 give 11.5. Rotation is left as it is. The index must already be
// clamped.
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
    // Drawing is off at the start of each showing, so a render switch set before the first update
    // is turned off again.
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
    // Rotates the local offset by the bone's axes, then adds its position: an offset of (0, 1, 0)
    // ends up at up + pos.
    w.x = m.right.x * p.x + m.up.x * p.y + m.at.x * p.z + m.pos.x;
    w.y = m.right.y * p.x + m.up.y * p.y + m.at.y * p.z + m.pos.y;
    w.z = m.right.z * p.x + m.up.z * p.y + m.at.z * p.z + m.pos.z;

    constexpr f32 k_ARM = 0.25f;
    iDebugNoteScreenDrawing();
    // The draw colour is shared state, so it is saved here and put back after the three axis
    // lines.
    const xColor_tag old = xDrawGetColor();
    xDrawSetColor(255, 0, 0, 255);
    xDrawLine(w.x - k_ARM, w.y, w.z, w.x + k_ARM, w.y, w.z);
    xDrawSetColor(0, 255, 0, 255);
    xDrawLine(w.x, w.y - k_ARM, w.z, w.x, w.y + k_ARM, w.z);
    xDrawSetColor(0, 0, 255, 255);
    xDrawLine(w.x, w.y, w.z - k_ARM, w.x, w.y, w.z + k_ARM);
    xDrawSetColor(old);
}

// Emits from the pose callback because the bone's matrix is only at hand there. It runs the rate
// clock, turns the rate into a whole number of particles, limits that to the room left, then fills
// in each particle.
void zCinFX_EntityBonePar_AR(const zCutsceneMgr*, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats, u32,
                             u32 recordIndex, u32&)
{
    if (fxrec->index.idx_anim != (s32)recordIndex || !mats)
    {
        return;
    }
    xParEmitter* pe = fxrec->fxdata.pardata.emitter;
    if (!pe || !pe->tasset || !pe->prop || !pe->parSys || !pe->parSys->group || !pe->parSys->tasset)
    {
        return;
    }
    // Only an entity-bone emitter knows where on the bone to emit.
    if (pe->tasset->emit_type != 15)
    {
        return;
    }
    zCinFX_clamp_bone_index(fxrec->index.idx_bone, model);
    const f32 dt = zCineFXFrameTime();

    // The rate clock, as the emitter's own emission runs it.
    xParEmitterPropsAsset* pr = pe->prop;
    // The value named freq is used as the length of the rate cycle. Written this way, a negative
    // or NaN value also becomes 0.
    const f32 period = pr->rate.freq > 0.0f ? pr->rate.freq : 0.0f;
    pe->rate_time += dt;
    // Must be taken before the clock is wound back, since the comparison would no longer hold
    // afterwards.
    const bool wrapped = pe->rate_time > period;
    if (period == 0.0f)
    {
        pe->rate_time = 0.0f;
    }
    else if (pe->rate_time > period)
    {
        // Takes off whole periods in one step: period 0.5 and time 1.2 give ceil(2.4) - 1 = 2
        // periods, leaving 0.2. An exact multiple leaves one full period, not 0. The loop after it
        // mops up rounding error.
        pe->rate_time -= (std::ceil(pe->rate_time / period) - 1.0f) * period;
        for (s32 i = 0; i < 4 && pe->rate_time > period; i++)
        {
            pe->rate_time -= period;
        }
    }
    pe->rate = xParInterpCompute(pe->rate_mode, &pr->rate, pe->rate_time, wrapped ? 1 : 0, pe->rate);
    // Fractions carry over between frames. A rate of 6 with 0.25 s frames adds 1.5: the first
    // frame emits 1 and keeps 0.5, the second reaches 2.0 and emits 2.
    pe->rate_fraction += pe->rate * dt;
    // The negated test also catches NaN, and the cap keeps the conversion to s32 in range.
    if (!(pe->rate_fraction < 65536.0f))
    {
        pe->rate_fraction = 65535.0f;
    }
    s32 n = pe->rate_fraction > 0.0f ? s32(std::floor(pe->rate_fraction)) : 0;
    if (n <= 0)
    {
        return;
    }
    // Subtracted before the limit below, so particles that find no room are dropped and not owed
    // to later frames.
    pe->rate_fraction -= f32(n);

    xParGroup* g = pe->parSys->group;
    const s32 maxPar = pe->parSys->tasset->maxPar;
    // A maximum of 0 means no limit here. With a maximum of 100 and 97 alive, a request for 5
    // becomes 3.
    if (maxPar != 0)
    {
        if (g->m_num_of_particles >= maxPar)
        {
            return;
        }
        if (g->m_num_of_particles + n > maxPar)
        {
            n = maxPar - g->m_num_of_particles;
        }
    }

    RwMatrixTag bone;
    zCinFX_get_bone_matrix(&bone, mats, fxrec->index.idx_bone);
    xMat4x3 M;
    static_assert(sizeof(M) == sizeof(bone));
    // Copies the bytes across matrix types; the assert above guards only their size, so the
    // layouts must match too.
    std::memcpy(&M, &bone, sizeof(M));
    xVec3 pos, vel;
    xParEmitterTransformEntBone(pos, vel, *pe->tasset, M);
    // Read before pos_B[0] is overwritten. Frames that emit nothing return earlier and leave it
    // alone, so the motion covers the whole time since the last emission that got this far.
    const xVec3 prev = fxrec->basic.pos_B[0];
    fxrec->basic.pos_B[0] = pos;
    // Scaled by the frame time to a distance per frame, the unit of the motion below.
    vel = xVec3{vel.x * dt, vel.y * dt, vel.z * dt};
    xVec3 motion{0.0f, 0.0f, 0.0f};
    if (pe->emit_flags & k_XPAREMITTER_ATTACH_VELOCITY)
    {
        // The limit below is on the squared length, so it stands for 5 units: (3, 4, 0) gives 25
        // and still counts. NaN fails the test and is dropped.
        motion = xVec3{pos.x - prev.x, pos.y - prev.y, pos.z - prev.z};
        // A jump (or the first frame's far marker) adds nothing.
        if (!(motion.x * motion.x + motion.y * motion.y + motion.z * motion.z <= 25.0f))
        {
            motion = xVec3{0.0f, 0.0f, 0.0f};
        }
    }

    for (s32 i = 0; i < n; i++)
    {
        xPar* p = xParGroupAddPar(g);
        if (!p)
        {
            break;
        }
        const f32 t = pe->rate_time;
        const f32 L = xParInterpCompute(s32(pr->life.interp), &pr->life, t, 1, 0.0f);
        const f32 S0 = xParInterpCompute(s32(pr->size_birth.interp), &pr->size_birth, t, 1, 0.0f);
        const f32 S1 = xParInterpCompute(s32(pr->size_death.interp), &pr->size_death, t, 1, 0.0f);
        p->m_lifetime = L;
        p->totalLifespan = L;
        p->m_size = S0;
        // Change per second over the life: from size 1 to 3 in 2 seconds is 1. A life of 0 gives
        // no change and avoids the division.
        p->m_sizeVel = L > 0.0f ? (S1 - S0) / L : 0.0f;
        for (s32 c = 0; c < 4; c++)
        {
            const f32 C0 = xParInterpCompute(s32(pr->color_birth[c].interp), &pr->color_birth[c], t, 1, 0.0f);
            const f32 C1 = xParInterpCompute(s32(pr->color_death[c].interp), &pr->color_death[c], t, 1, 0.0f);
            p->m_cfl[c] = C0;
            // The byte keeps the low 8 bits, so 300 becomes 44, while m_cfl keeps the full value.
            // The range test comes first because converting an out-of-range float is undefined;
            // NaN gives 0.
            p->m_c[c] = (C0 > -2147483648.0f && C0 < 2147483648.0f) ? u8(s32(C0) & 0xFF) : 0;
            p->m_cvel[c] = L > 0.0f ? (C1 - C0) / L : 0.0f;
        }
        p->m_flag = 0;
        p->m_rotdeg[0] = pe->rot[0];
        p->m_rotdeg[1] = pe->rot[1];
        p->m_rotdeg[2] = pe->rot[2];
        p->m_pos = pos;
        xParEmitterEmitSetTexIdxs(p, pe->parSys);
        p->m_vel = vel;
        xParEmitterEmitEntBone(p, pe->tasset, dt, M);
        // The emitter's motion is added last, so the emission call above works with the emission
        // velocity alone.
        p->m_vel = xVec3{p->m_vel.x + motion.x, p->m_vel.y + motion.y, p->m_vel.z + motion.z};
    }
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
    // The range is the same for all indices, whatever the model; idx_bone is clamped when a pose
    // is used.
    xDebugAddTweak(name, v, 0, 1000, nullptr, nullptr, DTF_BUFFER);
}
} // namespace

void zCinFX_BoneProbe_Twk(const char* path, NCINEntry* fxrec)
{
    AddVec(path, "Probe", "pos_A[0] - Bone Local Offset", &fxrec->basic.pos_A[0]);
    AddVec(path, "Probe", "pos_A[1] - unused", &fxrec->basic.pos_A[1]);
    // While the probe is drawing, each matching pose overwrites this value, so it is for reading,
    // not editing.
    AddVec(path, "Probe", "pos_B[0] - World Position", &fxrec->basic.pos_B[0]);
    AddVec(path, "Probe", "pos_B[1] - unused", &fxrec->basic.pos_B[1]);
    char name[300];
    std::snprintf(name, sizeof(name), "%s|Probe|render", path);
    xDebugAddTweak(name, &fxrec->fxdata.probedata.render, (u8)0, (u8)1, nullptr, nullptr, DTF_BUFFER);
}

void zCinFX_BasicInput_Twk(const char* path, NCINEntry* fxrec)
{
    // The literals are split because a hex escape takes every hex digit after it: "\x03Basic" in
    // one piece would read the B and a as part of the number.
    AddVec(path,
           "\x03"
           "Basic",
           "\x01"
           "pos_A[0] - PtA",
           &fxrec->basic.pos_A[0]);
    AddVec(path,
           "\x03"
           "Basic",
           "\x02"
           "pos_A[1] - PtA",
           &fxrec->basic.pos_A[1]);
    AddVec(path,
           "\x03"
           "Basic",
           "\x03"
           "pos_B[0] - PtB",
           &fxrec->basic.pos_B[0]);
    AddVec(path,
           "\x03"
           "Basic",
           "\x04"
           "pos_B[1] - PtB",
           &fxrec->basic.pos_B[1]);
}

void zCinFX_IndexInput_Twk(const char* path, NCINEntry* fxrec)
{
    AddInt(path,
           "\x04"
           "Index",
           "\x01"
           "Cin Anim Index",
           &fxrec->index.idx_anim);
    AddInt(path,
           "\x04"
           "Index",
           "\x02"
           "Anim Bone Index",
           &fxrec->index.idx_bone);
    AddInt(path,
           "\x04"
           "Index",
           "\x03"
           "Anim Bone A Index",
           &fxrec->index.idx_boneA);
    AddInt(path,
           "\x04"
           "Index",
           "\x04"
           "Anim Bone B Index",
           &fxrec->index.idx_boneB);
}
#else
// Empty without X_DEBUG, so code can name these functions in either build.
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
