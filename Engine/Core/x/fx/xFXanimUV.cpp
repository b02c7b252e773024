#include "xFXanimUV.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RwMatrix.h"
#include "iConsole.h"
#include "iMath.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xstransvc.h"
#include "xVec3.h"
#include "zGameCalls.h"

namespace
{
struct UV2
{
    f32 u, v;
};

// One pass's values.
struct Pass
{
    UV2 trans{0.0f, 0.0f};
    UV2 scale{1.0f, 1.0f};
    UV2 rot0{1.0f, 0.0f};
    UV2 rot1{0.0f, 1.0f};
};

Pass xFXanimUV;   // single pass
Pass xFXanimUV2P; // second pass
RwTexture* xFXanimUV2PTexture = nullptr;
RwMatrix gFXUVs[2];
bool sSinglePassReported = false;

void SetAngle(Pass& p, f32 angle)
{
    const f32 c = icos(angle), s = isin(angle);
    p.rot0 = UV2{c, -s};
    p.rot1 = UV2{s, c};
}

void Build(RwMatrix& m, const Pass& p)
{
    RwMatrixSetIdentity(&m);
    m.right.x = p.rot0.u * p.scale.u;
    m.right.y = p.rot0.v * p.scale.v;
    m.up.x = p.rot1.u * p.scale.u;
    m.up.y = p.rot1.v * p.scale.v;
    m.pos.x = p.trans.u;
    m.pos.y = p.trans.v;
}

// A model asset's object is its atomic, or the clump it came in.
const char* ModelName(RpAtomic* atomic)
{
    const char* name = xSTAssetName(static_cast<void*>(atomic));
    if (name == nullptr && RpAtomicGetClump(atomic) != nullptr)
    {
        name = xSTAssetName(static_cast<void*>(RpAtomicGetClump(atomic)));
    }
    return name != nullptr ? name : "<unknown>";
}
} // namespace

void xFXanimUVSetTranslation(const xVec3* trans)
{
    xFXanimUV.trans = UV2{trans->x, trans->y};
}
void xFXanimUVSetScale(const xVec3* scale)
{
    xFXanimUV.scale = UV2{scale->x, scale->y};
}
void xFXanimUVSetAngle(f32 angle)
{
    SetAngle(xFXanimUV, angle);
}
void xFXanimUV2PSetTranslation(const xVec3* trans)
{
    xFXanimUV2P.trans = UV2{trans->x, trans->y};
}
void xFXanimUV2PSetScale(const xVec3* scale)
{
    xFXanimUV2P.scale = UV2{scale->x, scale->y};
}
void xFXanimUV2PSetAngle(f32 angle)
{
    SetAngle(xFXanimUV2P, angle);
}
void xFXanimUV2PSetTexture(RwTexture* texture)
{
    xFXanimUV2PTexture = texture;
}
RwTexture* xFXanimUV2PGetTexture()
{
    return xFXanimUV2PTexture;
}

RpAtomic* xFXanimUVAtomicSetup(RpAtomic* atomic, bool twoPasses)
{
    RpGeometry* g = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
    if (g == nullptr)
    {
        return atomic;
    }
    const s32 n = RpGeometryGetNumMaterials(g);
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* m = RpGeometryGetMaterial(g, i);
        if (m == nullptr)
        {
            continue;
        }
        Build(gFXUVs[0], xFXanimUV);
        const RpMatFXMaterialFlags effect = RpMatFXMaterialGetEffects(m);
        if (twoPasses)
        {
            if (effect != rpMATFXEFFECTDUALUVTRANSFORM)
            {
#ifdef X_DEBUG
                xASSERTMSG(!zGlobalsGet().fromLauncher,
                           "The model %s has dual pass UV animation info, but it is not specified with the "
                           "UV2PANIM flag in pipespec. To fix the problem add MATFX=UV2PANIM to the model's "
                           "pipespec.",
                           ModelName(atomic));
#endif
                return nullptr;
            }
            Build(gFXUVs[1], xFXanimUV2P);
            RpMatFXMaterialSetDualTexture(m, xFXanimUV2PTexture);
            RpMatFXMaterialSetDualBlendModes(m, 5, 6); // source alpha, inverse source alpha
            RpMatFXMaterialSetUVTransformMatrices(m, &gFXUVs[0], &gFXUVs[1]);
        }
        else
        {
            if (effect != rpMATFXEFFECTUVTRANSFORM)
            {
                // Reported, not asserted: the model draws on without its
                // animation, and a level with one such model still plays.
                if (!sSinglePassReported)
                {
                    sSinglePassReported = true;
                    OSReport("The model %s has single pass UV animation info. but it is not specified with the "
                             "UVANIM flag in pipespec. To fix the problem add MATFX=UVANIM to the model's "
                             "pipespec.\n",
                             ModelName(atomic));
                }
                return nullptr;
            }
            RpMatFXMaterialSetEffects(m, rpMATFXEFFECTUVTRANSFORM);
            RpMatFXMaterialSetUVTransformMatrices(m, &gFXUVs[0], nullptr);
        }
    }
    return atomic;
}

bool xFXanimUVCreate()
{
    RwMatrixSetIdentity(&gFXUVs[0]);
    RwMatrixSetIdentity(&gFXUVs[1]);
    return false;
}

const RwMatrix* xFXanimUVMatrices()
{
    return gFXUVs;
}

void xFXanimUVReset()
{
    xFXanimUV = Pass{};
    xFXanimUV2P = Pass{};
    xFXanimUV2PTexture = nullptr;
    RwMatrixSetIdentity(&gFXUVs[0]);
    RwMatrixSetIdentity(&gFXUVs[1]);
    sSinglePassReported = false;
}
