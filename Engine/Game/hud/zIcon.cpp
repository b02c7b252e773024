/*
 * Fades and draws the world icons of a scene, and draws the two-coloured interaction icon for
 * callers that bring their own matrix and opacity. Loading ties each record to its asset; a null
 * asset pointer afterwards marks an icon that update, reset, events and drawing pass over. Events
 * and reset change the shown bit, the update moves the opacity towards the target for that bit and
 * the camera distance, and drawing reads the stored opacity. One swirl angle, advanced once per
 * update, serves both kinds of icon.
 */
#include "zIcon.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMat.h"
#include "xpkrschema.h"
#include "xString.h"
#include "zBase.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zReticle.h"
#include "zScene.h"

#include <algorithm>

namespace
{
constexpr f32 sMaxDrawAlpha = 0.75f;
constexpr f32 sMinDrawDist2 = 1.0f;
// Opacity per second. Falling is twice as fast as rising: reaching 0.75 from 0 takes 0.75 s, going
// back takes 0.375 s.
constexpr f32 sAlphaUpRate = 1.0f;
constexpr f32 sAlphaDownRate = 2.0f;
constexpr f32 kIconMinAlpha = 0.00001f;
constexpr f32 kDegToRad = 3.14159265f / 180.0f;

// Interaction icons' first and second swirl colours.
constexpr u8 sSwirlRedSwitchLever1 = 180;
constexpr u8 sSwirlGreenSwitchLever1 = 0;
constexpr u8 sSwirlBlueSwitchLever1 = 1;
constexpr u8 sSwirlRedSwitchLever2 = 67;
constexpr u8 sSwirlGreenSwitchLever2 = 216;
constexpr u8 sSwirlBlueSwitchLever2 = 255;

f32 sIconAngle = 0.0f;

// Truncates and does not round: 0.75 gives 191, and an opacity under 1/255 gives 0. The clamp
// comes first because converting a float outside the byte's range is undefined.
u8 AlphaByte(f32 alpha)
{
    // Not a number counts as transparent.
    const f32 a = 255.0f * alpha;
    return (u8)(!(a > 0.0f) ? 0.0f : (a >= 255.0f ? 255.0f : a));
}

template <class F>
void ForEachIcon(zScene* s, F fn)
{
    if (s == nullptr || s->base == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        // The list holds plain xBase pointers, so the downcast is valid only after this type test.
        if (b != nullptr && b->baseType == eBaseTypeIcon)
        {
            fn(*static_cast<zIcon*>(b));
        }
    }
}
} // namespace

void zIconRegisterSchemas()
{
    // Position, yaw, pitch, roll, radius and flags.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zIconAsset::type_name()), layout);
}

void zIcon_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zIcon* icon = static_cast<zIcon*>(record);
    xASSERT(icon);
    if (icon == nullptr)
    {
        return;
    }
    // Hidden defaults go in before any check, so an early return leaves an icon that the other
    // functions can skip.
    icon->iconAsset = nullptr;
    icon->mat = xMat4x3{};
    icon->currAlpha = 0.0f;
    icon->runFlags = 0;
    const bool whole = xDynAssetCheck<zIconAsset>(asset, assetSize);
    // An icon's asset is its record and its links, nothing more.
    const bool exact = whole && assetSize == sizeof(zIconAsset) + k_XBASE_LINK_SIZE * asset->base.linkCount;
    xASSERTMSG(!whole || exact, "%s - Wrong asset size: %d (expected %d).  Get latest and repack.",
               zIconAsset::type_name(), (s32)assetSize,
               (s32)(sizeof(zIconAsset) + k_XBASE_LINK_SIZE * (whole ? asset->base.linkCount : 0)));
    if (asset != nullptr && assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(icon, &asset->base);
    }
    // Written after xBaseInit so that type and handler hold whatever that call stored; ForEachIcon
    // recognises icons by this type.
    icon->baseType = eBaseTypeIcon;
    icon->eventFunc = zIcon_EventCB;
    if (!exact)
    {
        // A damaged icon exists but never shows.
        icon->linkCount = 0;
        icon->link = nullptr;
        return;
    }
    // The icon points into the asset instead of copying it, so the asset's memory must outlive the
    // icon.
    const zIconAsset* a = reinterpret_cast<const zIconAsset*>(asset);
    icon->iconAsset = a;
    icon->link = a->head.base.linkCount ? xBaseAssetLinks(a, sizeof(zIconAsset)) : nullptr;
    xMat3x3Euler(&icon->mat, a->yaw * kDegToRad, a->pitch * kDegToRad, a->roll * kDegToRad);
    icon->mat.pos = a->position;
    // Events change this copy and leave the asset's flags alone, which is what lets zIcon_Reset go
    // back to them.
    icon->runFlags = a->flags;
}

void zIcon_Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The cast to zIcon comes before the one to void because the other overload casts the void
    // pointer straight back to zIcon.
    zIcon_Init(static_cast<void*>(static_cast<zIcon*>(&b)), &asset, (u32)assetSize);
}

s32 zIcon_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeIcon, "icon->baseType == eBaseTypeIcon");
    if (to == nullptr || to->baseType != eBaseTypeIcon)
    {
        return 1;
    }
    zIcon* icon = static_cast<zIcon*>(to);
    if (icon->iconAsset == nullptr)
    {
        return 1;
    }
    if (event == eEventOn)
    {
        icon->runFlags |= k_ZICON_SHOWN;
    }
    else if (event == eEventOff)
    {
        icon->runFlags &= ~k_ZICON_SHOWN;
    }
    return 1;
}

void zIcon_Update(zScene* s, f32 dt)
{
    // Turned outside the loop, so the speed does not depend on the number of icons.
    sIconAngle = zReticle_RotateSwirl(sIconAngle, dt);
    ForEachIcon(s, [dt](zIcon& icon) {
        if (icon.iconAsset == nullptr)
        {
            return;
        }
        icon.currAlpha = zIcon_GetNewAlpha(icon.currAlpha, dt, icon.iconAsset->position,
                                           (icon.runFlags & k_ZICON_SHOWN) != 0, icon.iconAsset->radius);
    });
}

void zIcon_Update(f32 dt)
{
    zIcon_Update(globals.sceneCur, dt);
}

void zIcon_Reset(zScene* s)
{
    ForEachIcon(s, [](zIcon& icon) {
        if (icon.iconAsset != nullptr)
        {
            icon.runFlags = icon.iconAsset->flags;
        }
    });
}

void zIcon_Reset()
{
    zIcon_Reset(globals.sceneCur);
}

void zIcon_RenderAll()
{
    ForEachIcon(globals.sceneCur, [](zIcon& icon) {
        if (icon.iconAsset != nullptr)
        {
            zIcon_Render(icon.mat, icon.currAlpha);
        }
    });
}

// Uses the same threshold as zIcon_Render. The two must stay alike, since zReticle_Render decides
// by this answer whether to touch the glow settings.
bool zIcon_AnyVisible()
{
    bool any = false;
    ForEachIcon(globals.sceneCur,
                [&any](zIcon& icon) { any = any || (icon.iconAsset != nullptr && icon.currAlpha > kIconMinAlpha); });
    return any;
}

f32 zIcon_GetAngle()
{
    return sIconAngle;
}

void zIcon_SetAngle(f32 angle)
{
    sIconAngle = angle;
}

f32 zIcon_GetNewAlpha(f32 alpha, f32 dt, const xVec3& position, bool show, f32 maxDist)
{
    f32 target = 0.0f;
    if (show)
    {
        const xMat4x3* cam = zCamGetGroupMatrix();
        // Without a camera the distance counts as 0, so a shown icon heads for full opacity.
        const f32 d2 = cam != nullptr ? cam->pos.Distance2(position) : 0.0f;
        if (d2 < sMinDrawDist2)
        {
            target = sMaxDrawAlpha;
        }
        else
        {
            // With maxDist 5 and a squared distance of 13, the target is 0.75 x (13 - 25) / (1 -
            // 25) = 0.375. Past 5 units it turns negative, and the last clamp holds the opacity at
            // 0.
            const f32 max2 = maxDist * maxDist;
            // A fade distance of one unit or less leaves nothing to fade
            // across: beyond the near range the icon is gone.
            target = (max2 != sMinDrawDist2) ? sMaxDrawAlpha * (d2 - max2) / (sMinDrawDist2 - max2) : 0.0f;
        }
    }
    // With dt 0.1, an opacity of 0.2 rises to 0.3 when the target is 0.75 and falls to 0 when the
    // target is 0.
    const f32 step = std::clamp(target - alpha, -sAlphaDownRate * dt, sAlphaUpRate * dt);
    return std::clamp(alpha + step, 0.0f, 1.0f);
}

void zIcon_Render(const xMat4x3& matrix, f32 alpha)
{
    if (alpha <= kIconMinAlpha)
    {
        return;
    }
    xColor_tag c = zReticle_GetSwirlColor();
    c.a = AlphaByte(alpha);
    zIcon_Render(matrix, c, c);
}

void zIcon_Render(const xMat4x3& matrix, f32 alpha, zInteractionType)
{
    xColor_tag first{sSwirlRedSwitchLever1, sSwirlGreenSwitchLever1, sSwirlBlueSwitchLever1, 255};
    xColor_tag second{sSwirlRedSwitchLever2, sSwirlGreenSwitchLever2, sSwirlBlueSwitchLever2, 255};
    first.a = second.a = AlphaByte(alpha);
    if (first.a == 0)
    {
        // Fully transparent: drawing it would show nothing but still write
        // depth and the glow mask over the scene.
        return;
    }
    zIcon_Render(matrix, first, second);
}

void zIcon_Render(const xMat4x3& matrix, const xColor_tag& first, const xColor_tag& second)
{
    // A copy, because moving the letter forward must not change the caller's matrix.
    xMat4x3 m = matrix;
    zReticle_RenderSwirl(m, sIconAngle, first, second);
    // The step scales with the length of the at axis: a unit axis and a bias of 0.01 move the
    // letter by 0.01 units. Without it letter and swirl would lie in one plane and compete for
    // depth.
    m.pos.x += sZBias * m.at.x;
    m.pos.y += sZBias * m.at.y;
    m.pos.z += sZBias * m.at.z;
    xColor_tag letter = zReticle_GetLetterColor();
    letter.a = first.a;
    zReticle_RenderLetter(m, letter);
}
