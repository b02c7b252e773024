#include "xCamTransition.h"

#include "xDebug.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "xEvent.h"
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
