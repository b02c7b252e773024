/*
 * Turns a current set of translation, scale and rotation values into two texture matrices and
 * attaches them to the materials of an atomic. The setters just store values; xFXanimUVAtomicSetup
 * builds the matrices from them and hands the materials pointers to those matrices. Values
 * therefore have to be set before the setup call, and they stay in force for the next model until
 * changed or reset. The second matrix, the second texture and the blend modes come into play only
 * in two-pass setups.
 */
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
#include "xVec2.h"
#include "xVec3.h"
#include "zGameCalls.h"

namespace
{
// The single pass's values: translation, scale and the rows of its rotation.
xVec2 xFXanimUVTrans{0.0f, 0.0f};
xVec2 xFXanimUVScale{1.0f, 1.0f};
xVec2 xFXanimUVRotMat0{1.0f, 0.0f};
xVec2 xFXanimUVRotMat1{0.0f, 1.0f};
// The same for the second pass, and its texture.
xVec2 xFXanimUV2PTrans{0.0f, 0.0f};
xVec2 xFXanimUV2PScale{1.0f, 1.0f};
xVec2 xFXanimUV2PRotMat0{1.0f, 0.0f};
xVec2 xFXanimUV2PRotMat1{0.0f, 1.0f};
RwTexture* xFXanimUV2PTexture = nullptr;
RwMatrix gFXUVs[2];
bool sSinglePassReported = false;

// Keeps the angle as two rows, (c, -s) and (s, c), so Build needs no trigonometry. An angle of 0
// gives (1, 0) and (0, 1), the same rows as the defaults; a quarter turn gives (0, -1) and (1, 0).
void SetAngle(xVec2& rot0, xVec2& rot1, f32 angle)
{
    const f32 c = icos(angle), s = isin(angle);
    rot0 = xVec2{c, -s};
    rot1 = xVec2{s, c};
}

// The scale goes in by column, x into both x parts and y into both y parts, so coordinates are
// rotated first and then scaled along the texture's axes; the translation itself is not scaled.
// With a quarter turn and scale (2, 1), right becomes (0, -1) and up becomes (2, 0).
void Build(RwMatrix& m, const xVec2& trans, const xVec2& scale, const xVec2& rot0, const xVec2& rot1)
{
    RwMatrixSetIdentity(&m);
    m.right.x = rot0.x * scale.x;
    m.right.y = rot0.y * scale.y;
    m.up.x = rot1.x * scale.x;
    m.up.y = rot1.y * scale.y;
    m.pos.x = trans.x;
    m.pos.y = trans.y;
}

// A model asset's object is its atomic, or the clump it came in.
const char* ModelName(RpAtomic* atomic)
{
    const char* name = xSTAssetName(static_cast<void*>(atomic));
    if (name == nullptr && RpAtomicGetClump(atomic) != nullptr)
    {
        name = xSTAssetName(static_cast<void*>(RpAtomicGetClump(atomic)));
    }
    // The result is printed through %s, so a model without an asset name still has to yield a
    // string.
    return name != nullptr ? name : "<unknown>";
}
} // namespace

void xFXanimUVSetTranslation(const xVec3* trans)
{
    xFXanimUVTrans = xVec2{trans->x, trans->y};
}
void xFXanimUVSetScale(const xVec3* scale)
{
    xFXanimUVScale = xVec2{scale->x, scale->y};
}
void xFXanimUVSetAngle(f32 angle)
{
    SetAngle(xFXanimUVRotMat0, xFXanimUVRotMat1, angle);
}
void xFXanimUV2PSetTranslation(const xVec3* trans)
{
    xFXanimUV2PTrans = xVec2{trans->x, trans->y};
}
void xFXanimUV2PSetScale(const xVec3* scale)
{
    xFXanimUV2PScale = xVec2{scale->x, scale->y};
}
void xFXanimUV2PSetAngle(f32 angle)
{
    SetAngle(xFXanimUV2PRotMat0, xFXanimUV2PRotMat1, angle);
}
void xFXanimUV2PSetTexture(RwTexture* texture)
{
    // Just the pointer is kept, so the texture must stay alive for as long as two-pass setups use
    // it.
    xFXanimUV2PTexture = texture;
}
RwTexture* xFXanimUV2PGetTexture()
{
    return xFXanimUV2PTexture;
}

RpAtomic* xFXanimUVAtomicSetup(RpAtomic* atomic, bool twoPasses)
{
    RpGeometry* g = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
    // Without geometry there is nothing to animate and the atomic comes back as given; a null
    // atomic thus yields null, the same result as a failed setup.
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
        Build(gFXUVs[0], xFXanimUVTrans, xFXanimUVScale, xFXanimUVRotMat0, xFXanimUVRotMat1);
        const RpMatFXMaterialFlags effect = RpMatFXMaterialGetEffects(m);
        if (twoPasses)
        {
            // The effect must already be on the material, as this path does not set it. Materials
            // earlier in the list have been pointed at the matrices by the time this returns null.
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
            Build(gFXUVs[1], xFXanimUV2PTrans, xFXanimUV2PScale, xFXanimUV2PRotMat0, xFXanimUV2PRotMat1);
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
                    // One flag serves all models: the first unsuitable one is named, and later
                    // ones return null without a report until xFXanimUVReset.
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
    xFXanimUVTrans = xFXanimUV2PTrans = xVec2{0.0f, 0.0f};
    xFXanimUVScale = xFXanimUV2PScale = xVec2{1.0f, 1.0f};
    xFXanimUVRotMat0 = xFXanimUV2PRotMat0 = xVec2{1.0f, 0.0f};
    xFXanimUVRotMat1 = xFXanimUV2PRotMat1 = xVec2{0.0f, 1.0f};
    xFXanimUV2PTexture = nullptr;
    RwMatrixSetIdentity(&gFXUVs[0]);
    RwMatrixSetIdentity(&gFXUVs[1]);
    sSinglePassReported = false;
}
