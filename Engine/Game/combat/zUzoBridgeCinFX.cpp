/*
 * Drives the ice bridge from a cutscene effect entry, or records a path for it. The update
 * callback starts the bridge when the entry is flagged as first and stops it once the stage is no
 * longer 0; in between, the animate callback moves it by evaluating the recorded path at the
 * cutscene's time. While recording is on, animate adds a world-space point on a bone to the
 * recorder and does not move the bridge. The context with the path and flags is looked up again in
 * each call.
 */
#include "zUzoBridgeCinFX.h"

#include "RwMatrix.h"
#include "xCutscene.h"
#include "zCineFX.h"
#include "zGlacivoIce.h"
#include "zGlacivoIcePathDraw.h"

#include <cstring>

cinfx_uzobridge_context uzotext_ut_o = {0, nullptr, 0};

namespace
{
constexpr s32 kPoseMatrices = 101;

const cinfx_uzobridge_context* ContextOf(const NCINEntry* fxrec)
{
    // Data attached to the entry wins over the parameter in its input. The result can be null, so
    // callers test it.
    const void* c = fxrec->userFXData != nullptr ? fxrec->userFXData : fxrec->input.fxparm;
    return static_cast<const cinfx_uzobridge_context*>(c);
}

xMat4x3 MatOf(const RwMatrixTag& m)
{
    xMat4x3 out{};
    out.right = xVec3{m.right.x, m.right.y, m.right.z};
    out.up = xVec3{m.up.x, m.up.y, m.up.z};
    out.at = xVec3{m.at.x, m.at.y, m.at.z};
    out.pos = xVec3{m.pos.x, m.pos.y, m.pos.z};
    return out;
}

xVec3 ToWorld(const xMat4x3& m, const xVec3& p)
{
    return xVec3{p.x * m.right.x + p.y * m.up.x + p.z * m.at.x + m.pos.x,
                 p.x * m.right.y + p.y * m.up.y + p.z * m.at.y + m.pos.y,
                 p.x * m.right.z + p.y * m.up.z + p.z * m.at.z + m.pos.z};
}
} // namespace

void cinfx_uzobridge_update(const zCutsceneMgr*, NCINEntry* fxrec, s32 stage)
{
    const cinfx_uzobridge_context* ctx = ContextOf(fxrec);
    if (stage != 0)
    {
        if (!zGlacivoIceRecording() && !(ctx != nullptr && (ctx->flags & 1)))
        {
            zGlacivoIceBridgeStop();
        }
        // The entry is marked done even when recording or flag bit 0 leaves the bridge running.
        fxrec->flg_stat |= NCIN_FXF_DONE;
        return;
    }
    if (fxrec->flg_stat & NCIN_FXF_FIRST)
    {
        // A compiled-in path is checked before its first use; a broken one
        // (times out of order, a break first or last) lays nothing.
        if (ctx != nullptr && ctx->record != nullptr &&
            !zGlacivoIceCheckRecord(fxrec->info.twk_name ? fxrec->info.twk_name : "", ctx->record, ctx->record_size))
        {
            return;
        }
        zGlacivoIceBridgeStart(true); // the first move lays nothing
    }
}

void cinfx_uzobridge_play(const cinfx_uzobridge_context& ctx, f32 t)
{
    const glacivo_data* d = zGlacivoIceData();
    if (ctx.record == nullptr || ctx.record_size <= 0 || d == nullptr || !d->active)
    {
        return;
    }
    xVec3 foot, lead;
    const bool ok =
        zGlacivoIceEvalRecord(foot, lead, t, t + zGlacivoIceGetTweaks().lead_time, ctx.record, ctx.record_size);
    // A failed evaluation reaches the bridge as a gap.
    bool gap = !ok;
    if (zGlacivoIceGetRecordTweaks().render_cinepath)
    {
        zGlacivoIceDrawPlayback(lead, foot, ctx.record, ctx.record_size);
    }
    if (t == 0.0f)
    {
        // At exactly time 0 both points are first put on the path's first entry, so the move below
        // continues from there without a gap.
        gap = false;
        zGlacivoIceBridgeMove(ctx.record[0].loc, ctx.record[0].loc, false);
    }
    zGlacivoIceBridgeMove(lead, foot, gap);
}

void cinfx_uzobridge_animate(const zCutsceneMgr*, NCINEntry* fxrec, RpAtomic*, RwMatrixTag* bones, u32 anim, u32, u32&)
{
    if (s32(anim) != fxrec->index.idx_anim)
    {
        return;
    }
    xCutscene* csn = xCutscene_CurrentCutscene();
    if (csn == nullptr)
    {
        return;
    }
    if (zGlacivoIceRecording())
    {
        const s32 bone = fxrec->index.idx_boneA;
        if (bones == nullptr || bone < 0 || bone >= kPoseMatrices)
        {
            return;
        }
        const xMat4x3 root = MatOf(bones[0]);
        xVec3 p = ToWorld(root, fxrec->basic.pos_A[1]);
        // Bone 0 is the root, whose matrix is already applied above; running it through the
        // two-step form would apply it twice.
        if (bone != 0)
        {
            // The bone's frame, then the root's.
            p = ToWorld(root, ToWorld(MatOf(bones[bone]), fxrec->basic.pos_A[1]));
        }
        zGlacivoIceGetRecorder().add(csn->Time, p);
        return;
    }
    const cinfx_uzobridge_context* ctx = ContextOf(fxrec);
    if (ctx != nullptr)
    {
        cinfx_uzobridge_play(*ctx, csn->Time);
    }
}

void cinfx_uzobridge_render(const zCutsceneMgr*, NCINEntry*)
{
}

void cinfx_uzobridge_add_tweaks(const char*, NCINEntry*)
{
}
