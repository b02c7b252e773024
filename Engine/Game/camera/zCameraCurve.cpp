/*
 * Ties a pair of curves, one followed by the players and one by the camera, together with beads
 * that pair their parameters and carry framing values. Init checks the asset and resolves both
 * curves and a camera pool; Activate then takes a free camera from that pool, gives it the curve
 * and hands it to the camera group. A Follower projects a position onto the player curve, finds
 * the two beads around it and blends them into a camera parameter and settings, so it must be
 * given a position before its info means anything. The pools are shared by the curves of a type,
 * and in debug builds one tweaked bead can replace every follower's result.
 */
#include "zCameraCurve.h"

#include "OSReport.h"
#include "xCam.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zCamSpline.h"
#include "zBase.h"
#include "zCamera.h"
#include "zGlobals.h"

#include <cmath>
#include <cstdio>

namespace
{
// A bead: ten floats.
const xPKRSchemaStep s_beadSchema[] = {xPKRS_F32(10), xPKRS_End()};

// Head, the one-byte version and its pad (bytes, never swapped), camera
// type, flags, transition type and time, the two curve ids, the bead
// count; the beads as many as it says; the links.
const xPKRSchemaStep s_curveSchema[] = {xPKRS_BaseHead(), xPKRS_U8(4),  xPKRS_U32(3),
                                        xPKRS_F32(1),     xPKRS_U32(3), xPKRS_Tail(36, 4, s_beadSchema),
                                        xPKRS_Links(),    xPKRS_End()};

// The curves of one type draw on the same four cameras, so a fifth that is wanted while four are
// started makes Activate fail. A curve keeps only a pointer to its pool.
zCamPool<zCamTargetSpline> sCamCurvePOIPool;
zCamPool<zCamSpline> sCamCurveRailPool;

// Reported once per run each.
bool sReportedBelow = false;
bool sReportedAbove = false;
bool sReportedBeads = false;

// Only used for messages: a curve without an asset, or with an unknown camera type, also reads as
// POI.
const char* KindName(const zCameraCurve& c)
{
    return c.mAsset && c.mAsset->mCameraType == eCamCurveCam_Rail ? "RAIL" : "POI";
}

#ifdef X_DEBUG
// The camera debug page: the primary camera prints what it is doing.
void DebugModeCamera()
{
    if (xCam* cam = zCamGetPrimary())
    {
        cam->debug_mode_draw();
    }
}

// Once per run: the camera debug page and the bead menu (again should the
// menu have been emptied since).
void AddDevelopmentMenus()
{
    static bool modeAdded = false;
    if (!modeAdded)
    {
        modeAdded = true;
        xDebugModeAdd("DM_CAMERA", DebugModeCamera);
    }
    if (xDebugGetTweak("Camera|Bead") != nullptr)
    {
        return;
    }
    // Static because its address is handed to the menu. The two functions turn the override on and
    // off; while it is on, InterpBeadInfo returns sTweakedBead instead of the follower's own
    // values.
    static const tweak_callback branch_cb = tweak_callback::create(
        nullptr, nullptr, nullptr, nullptr, nullptr, [](const tweak_info&) { zCameraCurve::sTweakedBeadActive = true; },
        [](const tweak_info&) { zCameraCurve::sTweakedBeadActive = false; });
    xDebugAddBranchTweak("Camera|Bead", &branch_cb, nullptr, 0);
    zCameraCurve::BeadInfo& b = zCameraCurve::sTweakedBead;
    xDebugAddTweak("Camera|Bead.mDistanceScale", &b.mDistanceScale, 0.0f, 4.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mFarWallScale", &b.mFarWallScale, 0.0f, 4.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mNearWallScale", &b.mNearWallScale, 0.0f, 4.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mPitchOffset", &b.mPitchOffset, -90.0f, 90.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mLeadOffset", &b.mLeadOffset, -50.0f, 50.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mYOffset", &b.mYOffset, -20.0f, 20.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mTargetRadius", &b.mTargetRadius, 0.5f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Camera|Bead.mTargetMarginAngle", &b.mTargetMarginAngle, -90.0f, 90.0f, nullptr, nullptr, 0);
}

// One curve as a line, one segment per `inc` of its parameter.
void DrawCurve(const xNurbs& n, f32 inc)
{
    if (!(inc > 0.0f))
    {
        return;
    }
    xVec3 a;
    n.evaluate(0.0f, 0, a);
    // The small subtraction keeps rounding in 1/inc from adding a sliver of a segment: an inc of
    // 0.04 gives 25 steps even if the quotient comes out slightly above 25. An inc of 0.3 gives 4
    // steps, at 0.3, 0.6, 0.9 and 1.
    const s32 steps = (s32)std::ceil(1.0f / inc - 1e-4f);
    for (s32 i = 1; i <= steps; i++)
    {
        // The last step uses exactly 1, so the line ends on the curve's end and never runs past
        // it.
        const f32 t = i < steps ? (f32)i * inc : 1.0f;
        xVec3 b;
        n.evaluate(t, 0, b);
        xDrawLine(&a, &b);
        a = b;
    }
}
#endif
} // namespace

#ifdef X_DEBUG
zCameraCurve::BeadInfo zCameraCurve::sTweakedBead = {};
bool zCameraCurve::sTweakedBeadActive = false;
#endif

// Fills the pool the first time a type is asked for; later curves of that type find it full and
// share it. An unknown type gets null, which Init reports and Activate refuses.
zCamPoolBase* zCameraCurveGetPool(s32 cameraType)
{
    char name[48];
    switch (cameraType)
    {
    case eCamCurveCam_POI:
        while (sCamCurvePOIPool.mNumCameras < zCamPoolBase::MAX_CAMERAS)
        {
            std::snprintf(name, sizeof(name), "Camera|Curve:POI_%d|", (int)sCamCurvePOIPool.mNumCameras);
            sCamCurvePOIPool.AddNew(name);
        }
        return &sCamCurvePOIPool;
    case eCamCurveCam_Rail:
        while (sCamCurveRailPool.mNumCameras < zCamPoolBase::MAX_CAMERAS)
        {
            std::snprintf(name, sizeof(name), "Camera|Curve:Rail_%d|", (int)sCamCurveRailPool.mNumCameras);
            sCamCurveRailPool.AddNew(name);
        }
        return &sCamCurveRailPool;
    default:
        return nullptr;
    }
}

void zCameraCurve::SceneExit()
{
    sCamCurvePOIPool.SceneExit();
    sCamCurveRailPool.SceneExit();
}

// Clears every result first, so that an early return leaves an inert curve: mAsset stays null
// unless the size, version and bead checks all pass, and zCameraCurve_Init relies on that to
// recognise a refusal.
void zCameraCurve::Init(const zCameraCurveAsset* asset, u32 size)
{
    mAsset = nullptr;
    mCurve[0] = mCurve[1] = nullptr;
    mCurveLength[0] = mCurveLength[1] = 0.0f;
    mRenderIncU[0] = mRenderIncU[1] = 0.0f;
    mCamPool = nullptr;
    mUsageLevel = 0;
    if (!asset || size < ZCAMERACURVE_ASSET_SIZE)
    {
        OSReport("Camera Curve Asset too short (%u bytes): refused.\n", size);
        return;
    }
    // Done before the version check, so a curve of another version still has its id and its event
    // handler. Its link count is then zeroed, because link has not been pointed at this asset's
    // links.
    xBaseInit(this, &asset->base);
    eventFunc = zCameraCurve_EventCB;
    if (asset->mVersion != zCameraCurveAsset::VERSION)
    {
        OSReport("Camera Curve Asset version is %d, wanting %d. Repack.\n", (int)asset->mVersion,
                 (int)zCameraCurveAsset::VERSION);
        xASSERTMSG(asset->mVersion == zCameraCurveAsset::VERSION, "mVersion == VERSION");
        linkCount = 0;
        // The beads of another version cannot be read: the curve stays inert.
        return;
    }
    // The beads and links must lie inside the asset, and a curve needs a
    // stretch, that is two beads.
    const s64 need = (s64)ZCAMERACURVE_ASSET_SIZE + (s64)ZCAMERACURVE_BEAD_SIZE * asset->mNumBeads +
                     (s64)k_XBASE_LINK_SIZE * asset->base.linkCount;
    if (asset->mNumBeads < 2 || need > (s64)size)
    {
        OSReport("Camera Curve Asset %x: %d beads and %d links do not fit its %u bytes: refused.\n", asset->base.id,
                 (int)asset->mNumBeads, (int)asset->base.linkCount, size);
        linkCount = 0;
        return;
    }
    // The links lie straight after the last bead, so their offset depends on the bead count, which
    // has been checked by now.
    link = xBaseAssetLinks(asset, ZCAMERACURVE_ASSET_SIZE + ZCAMERACURVE_BEAD_SIZE * (u32)asset->mNumBeads);
    mAsset = asset;
    InitOneCurve(eCamCurve_Player);
    InitOneCurve(eCamCurve_Camera);
    // A missing curve or an unknown type does not undo mAsset: the beads stay readable, and
    // Activate is what turns such a curve down.
    mCamPool = zCameraCurveGetPool(asset->mCameraType);
    if (!mCamPool)
    {
        OSReport("Unknown CameraCurve Type %d\n", (int)asset->mCameraType);
    }
#ifdef X_DEBUG
    AddDevelopmentMenus();
#endif
}

void zCameraCurve::InitOneCurve(eCamCurve c)
{
    const u32 id = mAsset->mCurveID[c];
    // Only a curve asset is a curve: an id naming anything else is missing.
    const xNurbs* n = static_cast<const xNurbs*>(xSTFindAssetOfType(id, xFourCC("SPLN")));
    mCurve[c] = n;
    if (!n)
    {
        OSReport("Missing Curve Asset: %x\n", id);
        xASSERTMSG(n, "pCurve");
        return;
    }
    // The sample count grows with the knots, four for each, so a curve with more knots is measured
    // more finely.
    mCurveLength[c] = n->approximate_length(4 * (n->knotMaxIndex + 1));
    // Makes one drawn segment about 2 units long: a length of 50 gives 0.04, that is 25 segments.
    // A curve of no length gets 1, a single segment, which avoids the division by zero.
    mRenderIncU[c] = mCurveLength[c] > 0.0f ? 2.0f / mCurveLength[c] : 1.0f;
}

// Runs Init again on the same asset. The lookup supplies the size, which is not kept, and confirms
// that the id still leads to this very asset; if it does not, Init gets null and the curve becomes
// inert.
void zCameraCurve::Reset()
{
    if (!mAsset)
    {
        return;
    }
    u32 size = 0;
    const void* a = xSTFindAsset(mAsset->base.id, &size);
    Init(a == mAsset ? mAsset : nullptr, size);
}

// Needs mAsset. The beads start right behind the fixed part of the asset. After the assert the
// index is still clamped, so -1 reads the first bead and NumBeads() the last.
const zCameraCurveBead& zCameraCurve::Bead(s32 i) const
{
    xASSERTMSG(i >= 0 && i < NumBeads(), "index>=0 && index<mNumBeads");
    const auto* beads =
        reinterpret_cast<const zCameraCurveBead*>(reinterpret_cast<const u8*>(mAsset) + ZCAMERACURVE_ASSET_SIZE);
    const s32 n = NumBeads();
    return beads[i < 0 ? 0 : (i >= n ? n - 1 : i)];
}

// Returns the index of the bead that starts the stretch holding u, at most n - 2 so that the
// caller can also read bead i + 1. The search needs the beads sorted by rising player parameter.
s32 zCameraCurve::FindBeadPlayerU(f32 u) const
{
    if (u < 0.0f && !sReportedBelow)
    {
        sReportedBelow = true;
        xASSERTMSG(u >= 0.0f, "playerU >= 0.f");
    }
    if (u > 1.0f && !sReportedAbove)
    {
        sReportedAbove = true;
        xASSERTMSG(u <= 1.0f, "playerU <= 1.f");
    }
    const s32 n = NumBeads();
    if (n < 2 && !sReportedBeads)
    {
        sReportedBeads = true;
        xASSERTMSG(n >= 2, "mAsset->mNumBeads >= 2");
    }
    if (n < 2)
    {
        return 0;
    }
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    s32 lo = 0;
    s32 hi = n - 1;
    s32 mid = 0;
    // With beads at 0, 0.25, 0.5 and 1 and u at 0.4, mid 1 moves lo to 2, then mid 2 moves hi to 2
    // and the loop ends.
    while (hi > lo)
    {
        mid = (lo + hi) / 2;
        const f32 b = Bead(mid).mCurveU[eCamCurve_Player];
        if (u > b)
        {
            lo = mid + 1;
        }
        else if (u < b)
        {
            hi = mid;
        }
        else
        {
            break;
        }
    }
    // hi is still above lo only after an exact hit, and then mid is the answer. Otherwise the last
    // bead tested is the start if it lay below u (mid < lo), else the one before lo is: in the
    // example mid and lo are both 2, giving stretch 1.
    s32 i = hi > lo ? mid : (mid < lo ? mid : lo - 1);
    // A parameter on the last bead belongs to the stretch before it, one
    // below the first bead to the first stretch.
    if (i > n - 2)
    {
        i = n - 2;
    }
    return i < 0 ? 0 : i;
}

// Gives the bead's values as stored: a 0 stays 0 here, whereas UpdatePosition replaces it with a
// default. The position on a missing curve is left as the caller had it.
void zCameraCurve::GetBeadInfo(s32 i, BeadInfo& out) const
{
    const zCameraCurveBead& b = Bead(i);
    out.mBeadIndex = i;
    out.mBeadIndexFrac = 0.0f;
    for (s32 c = 0; c < eCamCurve_Count; c++)
    {
        out.mCurveU[c] = b.mCurveU[c];
        if (mCurve[c])
        {
            mCurve[c]->evaluate(b.mCurveU[c], 0, out.mCurvePos[c]);
        }
    }
    out.mDistanceScale = b.mDistanceAdjust;
    out.mPitchOffset = b.mPitchOffset;
    out.mTargetRadius = b.mTargetRadius;
    out.mTargetMarginAngle = b.mTargetMarginAngle;
    out.mLeadOffset = b.mLeadOffset;
    out.mYOffset = b.mYOffset;
    out.mNearWallScale = b.mNearWallAdjust;
    out.mFarWallScale = b.mFarWallAdjust;
}

bool zCameraCurve::Activate(const xCamTransitionParams* params, bool instant)
{
    if (!mCamPool)
    {
        xASSERTMSG(mCamPool, "mCamPool");
        return false;
    }
    // A curve without both of its curves has nowhere to put a camera.
    if (!mCurve[eCamCurve_Player] || !mCurve[eCamCurve_Camera])
    {
        OSReport("Camera Curve %x: a curve asset is missing, not activated.\n", id);
        return false;
    }
    xCam* cam = mCamPool->GetNextCamera();
    if (!cam)
    {
        OSReport("Camera Pool Exhausted: Too many simultaneous blends!\n");
        xASSERTMSG(cam, "Camera Pool Exhausted: Too many simultaneous blends!");
        return false;
    }
    // The camera must carry the spline helper, since that is how it learns which curve to follow.
    auto* mix = static_cast<zCamSplineCommonMix*>(cam->get_common_mix());
    xASSERTMSG(mix, "splineHelper");
    if (!mix || !globals.cam)
    {
        return false;
    }
    // The curve and owner are set before the transition, so the camera already knows them when the
    // group receives it.
    mix->SetCurves(this);
    cam->owner = id;
    globals.cam->transition_to(*cam, params, instant, false);
    return true;
}

// Raises the usage level that Stop lowers, so the two calls must come in pairs.
void zCameraCurve::Start(xCam& cam)
{
    mUsageLevel++;
    if (gxCamShowDebugMessages)
    {
        OSReport("Start Curve:%s Camera (level %d): %x %s\n", KindName(*this), (int)mUsageLevel, id,
                 xSTAssetNameOrID(id));
    }
    (void)cam;
}

void zCameraCurve::Stop(xCam& cam)
{
    if (mCamPool)
    {
        mCamPool->CheckCameraFlags();
    }
    if (gxCamShowDebugMessages)
    {
        OSReport("Stop Curve:%s Camera (level %d): %x %s\n", KindName(*this), (int)mUsageLevel, id,
                 xSTAssetNameOrID(id));
    }
    // Lowered after the message, so Start and Stop print the same level for the same camera when
    // uses nest.
    mUsageLevel--;
    (void)cam;
}

// Follower ------------------------------------------------------------------

void zCameraCurve::Follower::Init(const zCameraCurve& curve, const xVec3& pos)
{
    mCurves = &curve;
    Reset();
    UpdatePosition(pos);
}

void zCameraCurve::Follower::Reset()
{
    mValidPlayerPathPos = false;
    mInfo = BeadInfo{};
    mInfo.mCurveU[eCamCurve_Player] = NO_PLAYER_U;
}

// Projects the position onto the player curve, passing the parameter of the last update, or
// NO_PLAYER_U just after a Reset, and lets the other overload do the rest. Without a player curve
// the info stays as it was.
void zCameraCurve::Follower::UpdatePosition(const xVec3& pos)
{
    xASSERTMSG(mCurves != nullptr, "mCurves != NULL");
    if (!mCurves || !mCurves->mCurve[eCamCurve_Player])
    {
        return;
    }
    const xNurbs* player = mCurves->mCurve[eCamCurve_Player];
    f32 u = 0.0f;
    const f32 prev = mInfo.mCurveU[eCamCurve_Player];
    player->project_point(pos, &u, nullptr, prev);
    UpdatePosition(u);
}

// A stored 0 means "not set" and takes the default before blending. With t 0.5, values 0 and 6 and
// a default of 2, the result is 2 + 0.5 * 4 = 4, not 3. Equal ends are returned as they are, free
// of rounding.
f32 zCameraCurve::Follower::InterpVal(f32 t, f32 a, f32 b, f32 def)
{
    if (a == 0.0f)
    {
        a = def;
    }
    if (b == 0.0f)
    {
        b = def;
    }
    return a == b ? a : a + t * (b - a);
}

// Maps a player parameter to a camera parameter by linear blending within one stretch. With player
// parameters 0.2 and 0.6, camera parameters 0.1 and 0.5 and u at 0.3, frac is 0.25 and the result
// 0.2.
f32 zCameraCurve::Follower::CameraUFromPlayerU(f32 u, s32& index, f32& frac) const
{
    const s32 i = mCurves->FindBeadPlayerU(u);
    const zCameraCurveBead& b0 = mCurves->Bead(i);
    const zCameraCurveBead& b1 = mCurves->Bead(i + 1);
    // FindBeadPlayerU clamps only its own copy, so u is clamped again before it enters the
    // fraction.
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    const f32 d = b1.mCurveU[eCamCurve_Player] - b0.mCurveU[eCamCurve_Player];
    // Two beads at the same player parameter would divide by zero; the first one then counts
    // alone. Where the beads stop short of the curve's ends frac leaves 0 to 1: first beads at 0.2
    // and 0.6 with u at 0 give -0.5.
    frac = d == 0.0f ? 0.0f : (u - b0.mCurveU[eCamCurve_Player]) / d;
    index = i;
    return b0.mCurveU[eCamCurve_Camera] + frac * (b1.mCurveU[eCamCurve_Camera] - b0.mCurveU[eCamCurve_Camera]);
}

// Refreshes everything that depends on the player parameter except the point on the player curve,
// which is only marked stale and is evaluated by PlayerPathPos when somebody asks.
void zCameraCurve::Follower::UpdatePosition(f32 u)
{
    xASSERTMSG(mCurves != nullptr, "mCurves != NULL");
    if (!mCurves || mCurves->NumBeads() < 2)
    {
        return;
    }
    BeadInfo& in = mInfo;
    in.mCurveU[eCamCurve_Player] = u;
    in.mCurveU[eCamCurve_Camera] = CameraUFromPlayerU(u, in.mBeadIndex, in.mBeadIndexFrac);
    if (const xNurbs* cam = mCurves->mCurve[eCamCurve_Camera])
    {
        cam->evaluate(in.mCurveU[eCamCurve_Camera], 0, in.mCurvePos[eCamCurve_Camera]);
    }
    mValidPlayerPathPos = false;

    const zCameraCurveBead& b0 = mCurves->Bead(in.mBeadIndex);
    const zCameraCurveBead& b1 = mCurves->Bead(in.mBeadIndex + 1);
    const f32 t = in.mBeadIndexFrac;
    // The last argument is what an unset bead value means: scales fall back to 1, offsets to 0,
    // the margin angle to -20 and the target radius to 2. A bead therefore cannot ask for a scale
    // or margin angle of exactly 0.
    in.mDistanceScale = InterpVal(t, b0.mDistanceAdjust, b1.mDistanceAdjust, 1.0f);
    in.mLeadOffset = InterpVal(t, b0.mLeadOffset, b1.mLeadOffset, 0.0f);
    in.mYOffset = InterpVal(t, b0.mYOffset, b1.mYOffset, 0.0f);
    in.mPitchOffset = InterpVal(t, b0.mPitchOffset, b1.mPitchOffset, 0.0f);
    in.mTargetMarginAngle = InterpVal(t, b0.mTargetMarginAngle, b1.mTargetMarginAngle, -20.0f);
    in.mTargetRadius = InterpVal(t, b0.mTargetRadius, b1.mTargetRadius, 2.0f);
    in.mNearWallScale = InterpVal(t, b0.mNearWallAdjust, b1.mNearWallAdjust, 1.0f);
    in.mFarWallScale = InterpVal(t, b0.mFarWallAdjust, b1.mFarWallAdjust, 1.0f);
#ifdef X_DEBUG
    BeadInfo& tb = sTweakedBead;
    if (sTweakedBeadActive)
    {
        // The menu's settings stay; the place on the curves follows.
        tb.mBeadIndex = in.mBeadIndex;
        tb.mBeadIndexFrac = in.mBeadIndexFrac;
        for (s32 c = 0; c < eCamCurve_Count; c++)
        {
            tb.mCurveU[c] = in.mCurveU[c];
            tb.mCurvePos[c] = in.mCurvePos[c];
        }
    }
    else
    {
        // While the override is off the tweaked bead mirrors the latest follower update, so the
        // menu starts from the live values when it is switched on.
        tb = in;
    }
#endif
}

// Evaluates the point at most once per update; the flag is cleared whenever the parameter changes.
const xVec3& zCameraCurve::Follower::PlayerPathPos()
{
    if (!mValidPlayerPathPos && mCurves && mCurves->mCurve[eCamCurve_Player])
    {
        mCurves->mCurve[eCamCurve_Player]->evaluate(mInfo.mCurveU[eCamCurve_Player], 0,
                                                    mInfo.mCurvePos[eCamCurve_Player]);
        mValidPlayerPathPos = true;
    }
    return mInfo.mCurvePos[eCamCurve_Player];
}

// Pass true if the player curve's point will be read. With false it may still belong to an earlier
// parameter, while the other values are current.
const zCameraCurve::BeadInfo& zCameraCurve::Follower::InterpBeadInfo(bool needPlayerPos)
{
    if (needPlayerPos)
    {
        PlayerPathPos();
    }
#ifdef X_DEBUG
    if (sTweakedBeadActive)
    {
        sTweakedBead.mCurvePos[eCamCurve_Player] = mInfo.mCurvePos[eCamCurve_Player];
        return sTweakedBead;
    }
#endif
    return mInfo;
}

void zCameraCurve::Follower::DebugRender() const
{
#ifdef X_DEBUG
    if (mCurves == nullptr || mCurves->mAsset == nullptr)
    {
        return;
    }
    const xColor_tag old = xDrawGetColor();
    static const u8 colours[eCamCurve_Count][3] = {{255, 0, 0}, {0, 0, 255}};
    for (s32 c = 0; c < eCamCurve_Count; c++)
    {
        const xNurbs* n = mCurves->mCurve[c];
        if (n == nullptr)
        {
            continue;
        }
        xDrawSetColor(colours[c][0], colours[c][1], colours[c][2], 255);
        DrawCurve(*n, mCurves->mRenderIncU[c]);
        // The beads, and the follower's own place.
        for (s32 i = 0; i < mCurves->NumBeads(); i++)
        {
            xVec3 p;
            n->evaluate(mCurves->Bead(i).mCurveU[c], 0, p);
            xDrawSphere2(&p, 0.2f, 6);
        }
        const f32 u = mInfo.mCurveU[c];
        // Before the first update, or off the curve's range, there is no place to mark.
        if (u >= 0.0f && u <= 1.0f)
        {
            xVec3 p;
            n->evaluate(u, 0, p);
            xDrawSphere2(&p, 0.1f, 6);
        }
    }
    // The draw colour is shared state, so the caller's is put back.
    xDrawSetColor(old);
#endif
}

// Scene object ---------------------------------------------------------------

void zCameraCurve_Init(void* object, void* asset)
{
    if (!object)
    {
        return;
    }
    auto* c = static_cast<zCameraCurve*>(object);
    u32 size = 0;
    const auto* a = static_cast<const zCameraCurveAsset*>(asset);
    if (a)
    {
        // The asset's own size bounds its beads and links.
        const void* found = xSTFindAsset(a->base.id, &size);
        // A lookup that leads to a different asset says nothing about the size of this one; size 0
        // makes Init refuse it.
        if (found != asset)
        {
            size = 0;
        }
    }
    c->Init(a, size);
    if (!c->mAsset)
    {
        // A refused curve still answers to its id when it has one, and
        // fires no links.
        if (a && size >= sizeof(xBaseAsset))
        {
            xBaseInit(c, &a->base);
        }
        else
        {
            c->id = 0;
            c->baseType = eBaseTypeCameraCurve;
            c->baseFlags = 0;
        }
        c->linkCount = 0;
        c->link = nullptr;
        c->eventFunc = zCameraCurve_EventCB;
    }
}

// Answers 1 in every case. For a switch event, a first parameter other than 0 asks for an instant
// change; no parameters means a blended one. A refused curve has no pool and no asset, so neither
// event does anything to the cameras.
s32 zCameraCurve_EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    if (!to || to->baseType != eBaseTypeCameraCurve)
    {
        return 1;
    }
    auto* c = static_cast<zCameraCurve*>(to);
    switch (event)
    {
    case eEventSwitch:
        DBprintf(DBML_DBG, "CAMERA: Camera Curve Activating\n");
        c->Activate(nullptr, params != nullptr && params[0] != 0.0f);
        break;
    case eEventDebugReset:
        c->Reset();
        break;
    default:
        break;
    }
    return 1;
}

// The schema's steps follow the asset's fields in order, so a change to the asset layout has to be
// made in both.
void zCameraCurveRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("CCRV"), s_curveSchema);
}
