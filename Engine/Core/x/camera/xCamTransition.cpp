#include "xCamTransition.h"

#include "xDebug.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "xEvent.h"
#include "xNurbs.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <new>

void xCamTransition::RegisterSchemas()
{
    // mVersion, mType, mFlags, mDestCameraID, then three words that are
    // floats for a time transition (ids for the unused path form); then the
    // links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(4), xPKRS_F32(3), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(k_XCAMTRANSITION_TIME_TYPE), layout);
    xPKRSchemaRegisterDyn(xStrHash(k_XCAMTRANSITION_PATH_TYPE), layout);
}

namespace
{
void LoadAs(void* record, xDynAsset* asset, u32 assetSize, const char* typeName)
{
    xCamTransition* t = new (record) xCamTransition();
    if (asset == nullptr)
    {
        return;
    }
    if (!xDynAssetCheck(asset, assetSize, typeName, (u16)xCamTransitionAsset::VERSION,
                        (u32)sizeof(xCamTransitionAsset)))
    {
        // Too short for its record or its links: a transition that hears
        // its events and never starts.
        xBaseInit(t, &asset->base);
        t->linkCount = 0;
        t->link = nullptr;
        t->eventFunc = zCamTransition_EventCB;
        return;
    }
    t->Init(*reinterpret_cast<const xCamTransitionAsset*>(asset));
}
} // namespace

void xCamTransition::LoadTime(void* record, xDynAsset* asset, u32 assetSize)
{
    LoadAs(record, asset, assetSize, k_XCAMTRANSITION_TIME_TYPE);
}

void xCamTransition::LoadPath(void* record, xDynAsset* asset, u32 assetSize)
{
    LoadAs(record, asset, assetSize, k_XCAMTRANSITION_PATH_TYPE);
}

void xCamTransition::Init(const xCamTransitionAsset& asset)
{
    xASSERTMSG(asset.mVersion == xCamTransitionAsset::VERSION,
               "Camera Transition Asset version is %d, wanting %d. Repack.", (s32)asset.mVersion,
               (s32)xCamTransitionAsset::VERSION);
    xASSERTMSG(asset.head.base.baseType != eBaseTypeCamTransitionPath,
               "Got curve based transition in non-curve init function!");
    xBaseInit(this, &asset.head.base);
    link = linkCount != 0 ? xBaseAssetLinks(&asset, sizeof(xCamTransitionAsset)) : nullptr;
    eventFunc = zCamTransition_EventCB;
    mAsset = &asset;
    mTransitionVolume = nullptr;
    mType = asset.mType;
    mActive = false;
    mCamBlendBias = nullptr;
}

void xCamTransition::Completed(bool completed)
{
    mActive = false;
    if (!completed)
    {
        return;
    }
    if (mType == TYPE_TIME)
    {
        zEntEvent(this, this, eEventCameraTransitionDone);
    }
    else if (mType == TYPE_PATH && mTransitionVolume != nullptr && mCamBlendBias != nullptr)
    {
        CompletedPath();
    }
}

bool xCamTransition::IsCut() const
{
    if (mType != TYPE_TIME)
    {
        return false;
    }
    return BlendTime() <= 0.0f;
}

f32 xCamTransition::BlendTime() const
{
    return mAsset != nullptr ? mAsset->mTime : 0.0f;
}

void xCamTransition::GetParams(xCamTransitionParams& params) const
{
    params = xCamTransitionParams{};
    params.common.priority = 129;
    params.common.blend_time = mType == TYPE_TIME ? BlendTime() : 0.0f;
    params.mTransitionObject = const_cast<xCamTransition*>(this);
}

f32 cBiasSpringTension = 15.0f;
bool cBiasRender = false;

namespace
{
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

bool xCamPathBias::CurveIntersectPlane(const xVec3& p, f32& u, f32 guess) const
{
    if (mCurve == nullptr)
    {
        u = 0.0f;
        return false;
    }
    const xVec3& n = mMappingPlaneNormal;
    auto side = [&](const xVec3& x) { return Sub(x, p).dot(n); };
    const f32 d0 = side(mCurveEnd0);
    const f32 d1 = side(mCurveEnd1);
    if ((d0 < 0.0f) == (d1 < 0.0f))
    {
        // Both ends on one side: the point lies beyond the far end when
        // both are behind its plane, before the start otherwise.
        u = d0 < 0.0f ? 1.0f : 0.0f;
        return true;
    }
    f32 lo = 0.0f;
    f32 hi = 1.0f;
    if (guess <= 5e37f)
    {
        lo = guess - mGuessSpanU < 0.0f ? 0.0f : guess - mGuessSpanU;
        hi = guess + mGuessSpanU > 1.0f ? 1.0f : guess + mGuessSpanU;
        xVec3 a, b;
        mCurve->evaluate(lo, 0, a);
        mCurve->evaluate(hi, 0, b);
        const f32 da = side(a);
        const f32 db = side(b);
        if ((da < 0.0f && db < 0.0f) || (da > 0.0f && db > 0.0f))
        {
            lo = 0.0f;
            hi = 1.0f;
        }
    }
    xVec3 plo, phi;
    mCurve->evaluate(lo, 0, plo);
    mCurve->evaluate(hi, 0, phi);
    // A bound on the halvings keeps a damaged curve from spinning here.
    for (s32 i = 0; i < 64 && Sub(phi, plo).length2() > 0.0625f; i++)
    {
        const f32 mid = 0.5f * (lo + hi);
        xVec3 pm;
        mCurve->evaluate(mid, 0, pm);
        const f32 dm = side(pm);
        if (dm < 0.0f)
        {
            lo = mid;
            plo = pm;
        }
        else if (dm > 0.0f)
        {
            hi = mid;
            phi = pm;
        }
        else
        {
            u = mid;
            return true;
        }
    }
    const f32 dlo = side(plo);
    const f32 dhi = side(phi);
    const f32 t = dlo != dhi ? dlo / (dlo - dhi) : 0.0f;
    u = lo + t * (hi - lo);
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    return true;
}

f32 xCamPathBias::GetBias()
{
    const f32 r = mBias;
    return (mReversed != 0) != (mDirection != 0) ? 1.0f - r : r;
}

bool xCamPathBias::DidComplete()
{
    if (mIsActive)
    {
        return false;
    }
#ifdef X_DEBUG
    if (mBias.mGoal > 0.0f && mBias.mGoal < 1.0f)
    {
        xprintf("WARNING: Blend incomplete. Make sure curve is completely inside volume, and ends do not double "
                "back.\n");
    }
#endif
    return true;
}
