/*
 * Plays a cutscene's camera keys through one static camera. Starting playback binds the cutscene,
 * remembers the primary camera and adds the instance to the camera group; each update then walks
 * the chunk's records and turns camera keys into a matrix and a field of view. Stopping unbinds
 * the cutscene, so get_next hands back the remembered camera. Creation has to come before
 * playback, since it clears both pointers.
 */
#include "xCamCutscene.h"

#include "xCutsceneLocal.h"
#include "xDebug.h"
#include "zGameCalls.h"
#include "xMat.h"
#include "xQuat.h"

#include <cmath>
#include <cstring>

namespace
{
xCamCutscene sCamera;

// Rotation of a key: right and at negated, up kept.
void KeyRotation(const xCutsceneCamKey& k, xQuat* q)
{
    // Negating two axes is a half turn about the third, so the matrix stays a proper rotation that
    // a quaternion can hold.
    xMat3x3 m{};
    m.right = {-k.mat[0][0], -k.mat[0][1], -k.mat[0][2]};
    m.up = {k.mat[1][0], k.mat[1][1], k.mat[1][2]};
    m.at = {-k.mat[2][0], -k.mat[2][1], -k.mat[2][2]};
    xQuatFromMat(q, &m);
}
} // namespace

xCamCutscene* xCamCutscene::instance()
{
    return &sCamera;
}

void xCamCutscene::create()
{
    xCam::create();
    csn = nullptr;
    original_mat = {};
    previous_cam = nullptr;
    mat = {};
    fov = 0.0f;
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_QUAT);
    flags |= XCAM_FLAG_TRANSIENT;
    cfg_common.priority = 255;
    cfg_common.blend_time = 0.0f;
}

void xCamCutscene::start()
{
    xCam::start();
    original_mat = mat;
    cart(spatial) = mat.pos;
    xQuatFromMat(&quat(spatial), &mat);
}

void xCamCutscene::stop()
{
    xCam::stop();
    mat = original_mat;
}

xCam* xCamCutscene::get_next()
{
    if (csn != nullptr && started())
    {
        return this;
    }
    return previous_cam;
}

bool xCamCutsceneEvalKeys(const u8* p, u32 size, f32 camTime, xMat4x3* out, f32* fov)
{
    if (size < 4)
    {
        return false;
    }
    u32 count;
    std::memcpy(&count, p, 4);
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass the size test.
    if (count == 0 || 4 + u64(count) * sizeof(xCutsceneCamKey) > size)
    {
        return false;
    }
    auto key = [&](u32 i) {
        xCutsceneCamKey k;
        std::memcpy(&k, p + 4 + i * sizeof(xCutsceneCamKey), sizeof(k));
        return k;
    };
    const xCutsceneCamKey firstKey = key(0);
    const xCutsceneCamKey lastKey = key(count - 1);
    // Frames far outside any key range (or no number at all) clamp to the
    // ends before they become integers.
    f32 ft = 30.0f * camTime;
    ft = !(ft > -1e9f) ? -1e9f : (ft > 1e9f ? 1e9f : ft);
    const s32 f = s32(std::floor(ft));
    u32 a;
    f32 u;
    if (f < firstKey.frame)
    {
        a = 0;
        u = 0.0f;
    }
    else if (f >= lastKey.frame)
    {
        // Weight 1 on the last pair gives exactly the last key; a single key is paired with
        // itself.
        a = count >= 2 ? count - 2 : 0;
        u = count >= 2 ? 1.0f : 0.0f;
    }
    else
    {
        // One key a frame; the index stays within the keys.
        const s64 idx = s64(f) - firstKey.frame;
        // With keys for frames 10 to 14, time 0.45 gives ft 13.5: index 3, weight 0.5, halfway
        // between the keys of frames 13 and 14.
        a = idx < 0 ? 0 : (idx > s64(count) - 2 ? count - 2 : u32(idx));
        u = ft - std::floor(ft);
    }
    const u32 b = a + 1 < count ? a + 1 : a;
    const xCutsceneCamKey ka = key(a);
    const xCutsceneCamKey kb = key(b);
    xQuat qa, qb, q;
    KeyRotation(ka, &qa);
    KeyRotation(kb, &qb);
    xQuatSlerp(&q, &qa, &qb, u);
    xQuatToMat(&q, out);
    out->pos = {ka.mat[3][0] + u * (kb.mat[3][0] - ka.mat[3][0]), ka.mat[3][1] + u * (kb.mat[3][1] - ka.mat[3][1]),
                ka.mat[3][2] + u * (kb.mat[3][2] - ka.mat[3][2])};
    out->pad3 = 0;
    const f32 ap = ka.aperture[0] + u * (kb.aperture[0] - ka.aperture[0]);
    const f32 fo = ka.focal + u * (kb.focal - ka.focal);
    *fov = 2.0f * std::atan2(12.7f * ap, fo);
    return true;
}

void xCamCutscene::update(xScene&, f32)
{
    xASSERTMSG(csn, "csn");
    if (csn == nullptr || csn->Play == nullptr)
    {
        return;
    }
    xCutsceneRecordIter it(csn->Play);
    while (const xCutsceneRecord* r = it.Next())
    {
        if (r->Type == XCSN_REC_CAMERA)
        {
            // A record without usable keys leaves mat and fov as they were; with several camera
            // records the last usable one wins.
            xCamCutsceneEvalKeys(reinterpret_cast<const u8*>(r + 1), r->Size, csn->CamTime, &mat, &fov);
        }
    }
    cart(spatial) = mat.pos;
}

void xCutsceneCameraCreate()
{
    sCamera.create();
}

void xCutsceneCameraStartPlayback(xCutscene* csn)
{
    csn->started = 1;
    sCamera.csn = csn;
    // Read before zCamAdd, after which this camera could itself be the primary one.
    sCamera.previous_cam = zCamGetPrimary();
    zCamAdd(sCamera, true);
    zCutsceneMgr_Started();
}

void xCutsceneCameraStopPlayback(xCutscene* csn)
{
    csn->started = 0;
    // Cleared before the removal, so get_next already answers with previous_cam even while the
    // camera still counts as started.
    sCamera.csn = nullptr;
    zCamRemove(sCamera, true);
}
