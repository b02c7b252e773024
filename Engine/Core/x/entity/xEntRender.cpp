/*
 * Draws entities and supplies the values that surround a draw. xEntRender culls the model, draws
 * it and lists its shadow, leaving the outcome in isCulled. The pipeline functions bracket the
 * draw of one atomic: setup applies the surface's textures and UV transforms, restore undoes a
 * material texture swap, and the global setMaterialTextureRestore links the two. The
 * zEntGetShadowParams overloads build a shadow volume from the bone box or, failing that, from the
 * bound. The opacity functions step a model's alpha through a fade, and zEntSetOrientation
 * rebuilds a matrix's axes to face a point.
 */
#include "xEntRender.h"

#include "RwTypes.h"
#include "xBound.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xFXanimUV.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xShadowList.h"
#include "xVec3.h"
#include "iModelMaterial.h"
#include "zBase.h"
#include "xSettings.h"
#include "xSurface.h"
#ifdef X_BRANCH
#include "zGameCalls.h"
#endif

#include <cmath>

bool setMaterialTextureRestore = false;

namespace
{
constexpr f32 DEG2RAD = 0.01745329f;
// Depth of the shadow volume tested with the model of the player and NPCs.
constexpr f32 SHADOW_CULL_DEPTH = 10.0f;
// The one model whose bone-box shadow is drawn at half size.
constexpr u32 HALF_SHADOW_MODEL_ID = 0x729A325D;

xVec3 V3(const f32 v[3])
{
    xVec3 o;
    o.x = v[0];
    o.y = v[1];
    o.z = v[2];
    return o;
}

#ifndef X_BRANCH
bool IsNPCType(u8 baseType)
{
    return baseType == eBaseTypeNPCEntity || baseType == eBaseTypeNPC;
}
#endif

// The player and NPC entities without flag 0x20 take the model-and-shadow
// cull test and may cast shadows through the shadow list.
bool CastsListedShadow(const xEnt* ent)
{
    return ent->baseType == eBaseTypePlayer || (ent->baseType == eBaseTypeNPCEntity && !(ent->flags & 0x20));
}

// Shadow strength of NPCs: the NPC base class answers 1.0, and no NPC
// class answers otherwise.
#ifndef X_BRANCH
f32 NPCShadowStrength(xEnt*)
{
    return 1.0f;
}
#endif

#ifdef X_BRANCH
// The branch build: a component NPC's entity casts the strength of its
// parameters, every other entity 0.3 of its model's alpha.
f32 ShadowStrength(xEnt* ent)
{
    if (ent->baseType == eBaseTypeNPCEntity)
    {
        return zNPCEntityShadowStrength(ent);
    }
    return 0.3f * (ent->model ? ent->model->Alpha : 0.0f);
}
#endif

// Callers dereference the model and its combinedAnimBound with no further test once this returns
// true.
bool HasBoneBox(const xEnt* ent)
{
    return ent->model && ent->model->BoneCount > 0 && ent->model->combinedAnimBound;
}

// Centre and boneless radius shared by both forms; returns the radius,
// which the vector form spreads over all three components.
f32 BoundShadowRadius(xEnt* ent, xVec3* center, radius_enum rtype)
{
    *center = *xBoundCenter(&ent->bound);
    // A positive radius in the entity's own shadow set-up wins outright: it gets neither the 2.4
    // factor nor the player's doubling.
    if (ent->entShadow && ent->entShadow->radius[rtype] > 0.0f)
    {
        return ent->entShadow->radius[rtype];
    }
    f32 r;
    if (ent->bound.type == k_XBOUNDTYPE_SPHERE)
    {
        r = ent->bound.sph.r;
    }
    else
    {
        xBox box;
        xBoundGetBox(box, ent->bound);
        // The factor is about one sixth, so r is the mean half-extent of the box. Sides of 2, 4
        // and 6 add up to 12 and give r = 2.004.
        r = 0.167f * ((box.upper.x + box.upper.y + box.upper.z) - (box.lower.x + box.lower.y + box.lower.z));
    }
    // A bound with almost no size still gets a shadow radius of 2. Otherwise a sphere of radius 1
    // gives 2.4, or 4.8 for the player after the doubling below.
    f32 radius = r < 0.01f ? 2.0f : 2.4f * r;
    if (ent->baseType == eBaseTypePlayer)
    {
        radius *= 2.0f;
    }
    return radius;
}

// Applies to bone boxes alone; radii taken from the bound are returned without this margin.
f32 RadiusScale(radius_enum rtype)
{
    return rtype == RADIUS_CACHE ? 1.5f : (rtype == RADIUS_RASTER ? 1.016f : 1.0f);
}
} // namespace

RwTexture* LocateSurfTexture_TexAnim(zSurfaceProps* surfProp, int idx_pass)
{
    // idx_pass is not range-checked here; the callers in setup pass 0 and 1. A group without a
    // list, or with an index at or past its count, yields null.
    const zSurfacePropTexAnim& group = surfProp->texanim[idx_pass];
    return group.txtr_animList && group.group_idx < group.txtr_animCount ? group.txtr_animList[group.group_idx]
                                                                         : nullptr;
}

void xEntSetupPipeline(xSurface* surf, RpAtomic* model)
{
    // Cleared before the early return, so that a surface without properties does not inherit a
    // pending restore from an earlier draw.
    setMaterialTextureRestore = false;
    if (!surf || !surf->moprops)
    {
        return;
    }
    zSurfaceProps* props = surf->moprops;
    bool uvSetup = false;

    if (props->texanim_flags & SURF_TEXANIM_ON)
    {
        // The flag is raised only when a frame was found, so restore does not reset a material
        // that was left alone.
        if (RwTexture* frame = LocateSurfTexture_TexAnim(props, 0))
        {
            iModelSetMaterialTexture(model, frame);
            setMaterialTextureRestore = true;
        }
    }

    RwTexture* second = nullptr;
    // The animated second texture takes precedence over the dual map. If its group has no current
    // frame, second stays null and the dual map is not tried.
    if (props->texanim_flags & SURF_TEXANIM_ON2)
    {
        second = LocateSurfTexture_TexAnim(props, 1);
    }
    else if (props->uvfx_flags & UVANIM_FLAG_ON2)
    {
        second = props->txtr_matFXDualMap;
    }
    xFXanimUV2PSetTexture(second);
    if (second)
    {
        uvSetup = true;
    }

    // Either flag sends both sets of transforms, so the values for the two passes come from the
    // same surface. Rotations are stored in degrees and converted on the way.
    if (props->uvfx_flags & (UVANIM_FLAG_ON | UVANIM_FLAG_ON2))
    {
        xVec3 t0 = V3(props->uvfx[0].trans), s0 = V3(props->uvfx[0].scale);
        xVec3 t1 = V3(props->uvfx[1].trans), s1 = V3(props->uvfx[1].scale);
        xFXanimUVSetTranslation(&t0);
        xFXanimUVSetScale(&s0);
        xFXanimUVSetAngle(DEG2RAD * props->uvfx[0].rot);
        xFXanimUV2PSetTranslation(&t1);
        xFXanimUV2PSetScale(&s1);
        xFXanimUV2PSetAngle(DEG2RAD * props->uvfx[1].rot);
        uvSetup = true;
    }

    if (uvSetup)
    {
        // The second argument follows the UV flag and not the presence of a second texture: an
        // animated second texture alone still passes false.
        xFXanimUVAtomicSetup(model, (props->uvfx_flags & UVANIM_FLAG_ON2) != 0);
    }
}

void xEntRestorePipeline(xSurface*, RpAtomic* model)
{
    // There is one flag for all atomics, so restore has to run before the next setup, which clears
    // it and would leave the swapped texture in place.
    if (setMaterialTextureRestore)
    {
        iModelResetMaterial(model);
        setMaterialTextureRestore = false;
    }
}

void xEntSetupPipeline(xModelInstance* model)
{
    xEntSetupPipeline(model->Surf, model->Data);
}

void xEntRestorePipeline(xModelInstance* model)
{
    xEntRestorePipeline(model->Surf, model->Data);
}

void xEntRender(xEnt* ent)
{
    xASSERTMSG(ent != nullptr, "ent");
    if (!ent || !ent->model || !xEntIsVisible(ent) || (ent->model->Flags & XMODEL_FLAG_NO_RENDER))
    {
        return;
    }
    // Assume visible, then set it again on the paths that cull. An entity rejected by the test
    // above keeps its previous value.
    ent->isCulled = 0;

    bool drawModel = true;
    if (CastsListedShadow(ent))
    {
        s32 shadowOutside = 0;
        // A true result means the model is out of view, and shadowOutside then tells whether its
        // shadow is too. With only the model outside, drawing is skipped but the entity still
        // reaches the shadow list, and isCulled stays 0.
        if (xModelCullGroupPlusShadow(ent->model, SHADOW_CULL_DEPTH, &shadowOutside))
        {
            if (shadowOutside)
            {
                ent->isCulled = 1;
                return;
            }
            drawModel = false;
        }
    }
    else if (xModelCullGroup(ent->model))
    {
        ent->isCulled = 1;
        return;
    }

    if (drawModel)
    {
#ifdef X_DEBUG
        if (xDebugModeGet() == DM_COLLISION)
        {
            // Highlight the model that costs the most collision time.
            if (RpAtomic* top = xModCollTopAtomic(); top && ent->model->Data == top)
            {
                ent->model->Flags |= XMODEL_FLAG_HIGHLIGHT;
            }
        }
#endif
        if (gDrawInvisibleWalls && ent->collModel)
        {
            xModelRender(ent->collModel);
        }
        xModelRender(ent->model);
#ifdef X_DEBUG
        xEntRender_DebugInfo(ent);
#endif
    }

    if (CastsListedShadow(ent) && ent->entShadow)
    {
        xShadow_ListAdd(ent);
    }
}

void zEntGetShadowParams(xEnt* ent, xVec3* center, xVec3* radius, f32* strength, radius_enum rtype)
{
#ifdef X_BRANCH
    *strength = ShadowStrength(ent);
#else
    *strength = IsNPCType(ent->baseType) ? NPCShadowStrength(ent) : 0.3f * (ent->model ? ent->model->Alpha : 0.0f);
#endif
    // The bone box is preferred because it follows the animated pose; without one, the bound gives
    // the same radius on all three axes.
    if (HasBoneBox(ent))
    {
        const xBox& b = *ent->model->combinedAnimBound;
        center->x = 0.5f * (b.upper.x + b.lower.x);
        center->y = 0.5f * (b.upper.y + b.lower.y);
        center->z = 0.5f * (b.upper.z + b.lower.z);
        const f32 s = RadiusScale(rtype);
        // Half the side times the margin: a side of 2 gives 1.5 for RADIUS_CACHE and 1.016 for
        // RADIUS_RASTER.
        radius->x = 0.5f * (b.upper.x - b.lower.x) * s;
        radius->y = 0.5f * (b.upper.y - b.lower.y) * s;
        radius->z = 0.5f * (b.upper.z - b.lower.z) * s;
        return;
    }
    const f32 r = BoundShadowRadius(ent, center, rtype);
    radius->x = r;
    radius->y = r;
    radius->z = r;
}

void zEntGetShadowParams(xEnt* ent, xVec3* center, f32* radius, f32* strength, radius_enum rtype)
{
#ifdef X_BRANCH
    *strength = ShadowStrength(ent);
#else
    *strength = IsNPCType(ent->baseType) ? NPCShadowStrength(ent) : 0.3f;
#endif
    if (HasBoneBox(ent))
    {
        const xBox& b = *ent->model->combinedAnimBound;
        center->x = 0.5f * (b.upper.x + b.lower.x);
        center->y = 0.5f * (b.upper.y + b.lower.y);
        center->z = 0.5f * (b.upper.z + b.lower.z);
        const f32 dx = b.upper.x - b.lower.x;
        const f32 dz = b.upper.z - b.lower.z;
        f32 r = 0.5f * (b.upper.y - b.lower.y);
        const f32 horiz = 0.5f * std::sqrt(dx * dx + dz * dz);
        // The radius is the larger of half the height and half the horizontal diagonal. A box of 6
        // by 4 by 8 has half-height 2 and half-diagonal 5, so r is 5, or 7.5 for RADIUS_CACHE.
        if (horiz > r)
        {
            r = horiz;
        }
        *radius = ent->model->modelID == HALF_SHADOW_MODEL_ID ? 0.5f * r : r * RadiusScale(rtype);
        return;
    }
    *radius = BoundShadowRadius(ent, center, rtype);
}

// Start and end both equal the current alpha and the rate is zero, so updates do nothing until a
// fade is filled in.
void xEntOpacityInit(xEntOpacity* op, xEnt* ent)
{
    const f32 alpha = ent->model ? ent->model->Alpha : 0.0f;
    op->startAlpha = alpha;
    op->endAlpha = alpha;
    op->deltaOpacity = 0.0f;
    op->oldPipeFlags = 0;
}

void xEntOpacityUpdate(xEntOpacity* op, xEnt* ent, f32 dt)
{
    xModelInstance* model = ent->model;
    if (!model || model->Alpha == op->endAlpha || op->deltaOpacity == 0.0f)
    {
        return;
    }
    // The sign of deltaOpacity has to lead towards endAlpha; with the wrong sign the clamp below
    // holds the alpha at startAlpha.
    f32 a = model->Alpha + op->deltaOpacity * dt;
    const f32 lo = op->startAlpha < op->endAlpha ? op->startAlpha : op->endAlpha;
    const f32 hi = op->startAlpha < op->endAlpha ? op->endAlpha : op->startAlpha;
    // Stops the step from overshooting. Fading from 1 to 0.2 at -2 per second with dt 0.5 computes
    // 0, which is raised to 0.2.
    a = a < lo ? lo : (a > hi ? hi : a);
    a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    model->Alpha = a;
    // Exact comparison works because the clamps assign these very constants. A fade that ends in
    // between, say at 0.4, leaves the pipe flags set.
    if (a == 1.0f || a == 0.0f)
    {
        model->Pipe.Flags &= ~op->oldPipeFlags;
    }
}

void zEntSetOrientation(const xMat4x3& mat, RwMatrixTag* modelmat, bool use_world_up)
{
    xVec3 right, up, at;
    right.x = modelmat->right.x;
    right.y = modelmat->right.y;
    right.z = modelmat->right.z;
    up.x = modelmat->up.x;
    up.y = modelmat->up.y;
    up.z = modelmat->up.z;
    at.x = modelmat->at.x;
    at.y = modelmat->at.y;
    at.z = modelmat->at.z;
    // Measured before the axes are replaced, since these lengths are the model's scale and are
    // multiplied back at the end.
    const f32 lenRight = xVec3Length(&right);
    const f32 lenUp = xVec3Length(&up);
    const f32 lenAt = xVec3Length(&at);

    xVec3 worldUp;
    worldUp.x = 0.0f;
    worldUp.y = 1.0f;
    worldUp.z = 0.0f;
    at.x = mat.pos.x - modelmat->pos.x;
    at.y = mat.pos.y - modelmat->pos.y;
    at.z = mat.pos.z - modelmat->pos.z;
    xVec3Cross(&right, &worldUp, &at);
    if (use_world_up)
    {
        // Recomputing at from right and world up removes its vertical part: a direction of (3, 4,
        // 0) gives right (0, 0, -3) and then at (3, 0, 0).
        xVec3Cross(&at, &right, &worldUp);
    }
    else
    {
        // Here at keeps its pitch and up is tilted to stay perpendicular: the same (3, 4, 0) gives
        // an up of (-0.8, 0.6, 0) once normalized.
        xVec3Cross(&up, &at, &right);
    }
    xVec3Normalize(&right, &right);
    xVec3Normalize(&up, &up);
    xVec3Normalize(&at, &at);

    modelmat->right.x = right.x * lenRight;
    modelmat->right.y = right.y * lenRight;
    modelmat->right.z = right.z * lenRight;
    modelmat->up.x = up.x * lenUp;
    modelmat->up.y = up.y * lenUp;
    modelmat->up.z = up.z * lenUp;
    modelmat->at.x = at.x * lenAt;
    modelmat->at.y = at.y * lenAt;
    modelmat->at.z = at.z * lenAt;
}
