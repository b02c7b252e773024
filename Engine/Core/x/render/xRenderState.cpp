/*
 * Sets, reads and checks render states, and holds the temporary depth bias and the alpha discard.
 * Blend and depth modes have their own functions, which report a failed set; the general wrappers
 * turn those states away. The depth bias is a pair of calls sharing the saved clip planes:
 * xRenderStateSetZBias stores them and xRenderStateResetZBias must follow before the next bias.
 */
#include "xRenderState.h"

#include "iGX.h"
#include "RwCamera.h"
#include "xDebug.h"

#include <cstdint>

namespace
{
// Marks the saved planes as unused, which means no bias is active.
constexpr f32 kNoBias = -1e38f;
constexpr f32 kBiasScale = 0.005f;
f32 old_near_plane = kNoBias;
f32 old_far_plane = kNoBias;

// RwRenderStateSet takes small values in the pointer argument itself, not through an address.
void* Value(s32 v)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(v));
}

void SetChecked(RwRenderState state, const char* name, s32 value)
{
    if (!RwRenderStateSet(state, Value(value)))
    {
        xFAIL("Unable to set %s with value %d", name, value);
    }
}

bool IsBlend(RwRenderState state)
{
    return state == rwRENDERSTATESRCBLEND || state == rwRENDERSTATEDESTBLEND;
}

bool IsBlendOrZ(RwRenderState state)
{
    return IsBlend(state) || state == rwRENDERSTATEZWRITEENABLE || state == rwRENDERSTATEZTESTENABLE;
}
} // namespace

void xRenderStateBlendModesSet(s32 src, s32 dest)
{
    SetChecked(rwRENDERSTATESRCBLEND, "rwRENDERSTATESRCBLEND", src);
    SetChecked(rwRENDERSTATEDESTBLEND, "rwRENDERSTATEDESTBLEND", dest);
}

void xRenderStateZModesSet(s32 zwrite, s32 ztest)
{
    SetChecked(rwRENDERSTATEZWRITEENABLE, "rwRENDERSTATEZWRITEENABLE", zwrite);
    SetChecked(rwRENDERSTATEZTESTENABLE, "rwRENDERSTATEZTESTENABLE", ztest);
}

void xRenderStateBlendAndZModesSet(s32 src, s32 dest, s32 zwrite, s32 ztest)
{
    xRenderStateBlendModesSet(src, dest);
    xRenderStateZModesSet(zwrite, ztest);
}

// Either pointer may be null when that mode is not wanted.
void xRenderStateBlendModesGet(s32* src, s32* dest)
{
    if (src && !RwRenderStateGet(rwRENDERSTATESRCBLEND, src))
    {
        xFAIL("Unable to get rwRENDERSTATESRCBLEND with value %d", *src);
    }
    if (dest && !RwRenderStateGet(rwRENDERSTATEDESTBLEND, dest))
    {
        xFAIL("Unable to get rwRENDERSTATEDESTBLEND with value %d", *dest);
    }
}

void RwRenderStateSetWrapper(RwRenderState state, s32 value)
{
    if (IsBlendOrZ(state))
    {
        xFAIL("Please do not use RwRenderStateSet for SRCBLEND, DESTBLEND, ZWRITE and ZTEST.\n"
              "Use xRenderStateBlendModesSet, xRenderStateZModesSet or xRenderStateBlendAndZModesSet.");
        return;
    }
    RwRenderStateSet(state, Value(value));
}

// Unlike the setter, this lets the two depth states through; just the blend modes are refused,
// with a result of 0.
s32 RwRenderStateGetWrapper(RwRenderState state, void* value)
{
    if (IsBlend(state))
    {
        xFAIL("Please do not use RwRenderStateGet for SRCBLEND and DESTBLEND.\nUse xRenderStateBlendModesGet.");
        return 0;
    }
    return RwRenderStateGet(state, value);
}

// Returns 0 when both modes match and 1 when either differs, so a non-zero result means a
// mismatch.
s32 xRenderStateCheckBlendModes(s32 src, s32 dest)
{
    s32 curSrc = 0;
    s32 curDest = 0;
    xRenderStateBlendModesGet(&curSrc, &curDest);
    return curSrc == src && curDest == dest ? 0 : 1;
}

// Uses the same result as the blend check, 0 for a match, and also reports a mismatch with both
// values.
s32 xRenderStateCheckState(RwRenderState state, u32 expected)
{
    if (IsBlend(state))
    {
        xFAIL("Please do not use RwRenderStateSet for SRCBLEND, DESTBLEND.\nUse xRenderStateCheckBlendModes.");
        return 1;
    }
    u32 actual = 0;
    RwRenderStateGet(state, &actual);
    if (actual == expected)
    {
        return 0;
    }
    xFAIL("Unexpected Render State.\nState %d Expected: 0x%08X Actual: 0x%08X", static_cast<s32>(state), expected,
          actual);
    return 1;
}

// Shifts both clip planes by the same small amount, which changes the depth values of what is
// drawn until the reset. A bias of 10 moves them by 0.05, for instance near from 0.2 to 0.25 and
// far from 100 to 100.05. Biases do not nest: a second call would save the shifted planes as the
// originals.
void xRenderStateSetZBias(f32 bias)
{
    xASSERTMSG(old_near_plane == kNoBias && old_far_plane == kNoBias, "%s",
               "(old_near_plane == -HUGE) && (old_far_plane == -HUGE)");
    RwCamera* cam = RwCameraGetCurrentCamera();
    xASSERT(cam != 0);
    if (!cam)
    {
        return;
    }
    old_near_plane = RwCameraGetNearClipPlane(cam);
    old_far_plane = RwCameraGetFarClipPlane(cam);
    // The camera update is closed and reopened around the change so that the new planes take
    // effect in the projection.
    RwCameraEndUpdate(cam);
    RwCameraSetNearClipPlane(cam, old_near_plane + bias * kBiasScale);
    RwCameraSetFarClipPlane(cam, old_far_plane + bias * kBiasScale);
    RwCameraBeginUpdate(cam);
}

void xRenderStateResetZBias()
{
    xASSERTMSG(old_near_plane != kNoBias && old_far_plane != kNoBias, "%s",
               "(old_near_plane != -HUGE) && (old_far_plane != -HUGE)");
    RwCamera* cam = RwCameraGetCurrentCamera();
    xASSERT(cam != 0);
    if (cam && old_near_plane != kNoBias)
    {
        RwCameraEndUpdate(cam);
        RwCameraSetNearClipPlane(cam, old_near_plane);
        RwCameraSetFarClipPlane(cam, old_far_plane);
        RwCameraBeginUpdate(cam);
    }
    // Cleared even when there was no camera, so that the next bias can start.
    old_near_plane = kNoBias;
    old_far_plane = kNoBias;
}

// Discards pixels whose alpha is below ref; the first test passes always, so the second decides.
// Just the low eight bits count, so 256 acts like 0. The settings go both to RenderWare's state
// and to GX directly, which keeps the two in step.
void xRenderStateSetAlphaDiscard(s32 ref)
{
    const u8 r = static_cast<u8>(static_cast<u32>(ref) & 0xFF);
    RwGameCubeSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, r);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, r);
    // With a ref of 0 no pixel is discarded, so depth can be tested before texturing. Otherwise it
    // has to wait until alpha is known, or discarded pixels would still write depth.
    const bool before = r == 0;
    _rwDlRenderStateSetZCompLoc(before ? 1 : 0);
    GXSetZCompLoc(before ? GX_TRUE : GX_FALSE);
}

void xRenderStateResetAlphaDiscard()
{
    xRenderStateSetAlphaDiscard(0);
}

// This hook and the three after it are empty and leave the render state alone.
void xRenderFixUntexturedBegin(RpAtomic*)
{
}

void xRenderFixUntexturedEnd(RpAtomic*)
{
}

void xRenderFixIMBegin()
{
}

void xRenderFixIMEnd()
{
}
