/*
 * Runs full-screen colour fades as scene objects: a start event takes an object through fade down,
 * wait and fade up, after which it is off again. Loading binds the object to its asset and takes
 * over the times; cb_dispatch then starts or resets it, update_all advances state and colour, and
 * render_all draws that colour over the whole frame. The objects share one counter of fades in
 * progress, raised by StartFade and lowered by update when a fade ends. A frame shows its own
 * colour only if the update comes before the render.
 */
#include "xScreenFade.h"

#include "RwEngine.h"
#include "RwRenderState.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xScrFx.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <new>

s32 ScreenFade::GlobalData::cnt_fadesInProgress = 0;

namespace
{
s32& Count()
{
    return ScreenFade::GlobalData::cnt_fadesInProgress;
}
} // namespace

void xScreenFade::RegisterSchemas()
{
    // The four bytes are `dest` and the three floats are the times, together the 16 bytes behind
    // the 16-byte head. The links follow them.
    static const xPKRSchemaStep layout[] = {xPKRS_U8(4), xPKRS_F32(3), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void xScreenFade::load(void* record, xDynAsset* asset, u32 asset_size)
{
    xScreenFade* obj = new (record) xScreenFade();
    load(*obj, *asset, asset_size);
}

void xScreenFade::load(xBase& data, xDynAsset& asset, u32 asset_size)
{
    xScreenFade& obj = static_cast<xScreenFade&>(data);
    const bool whole = xDynAssetCheck<asset_type>(&asset, asset_size);
    if (!whole)
    {
        // Too short for its record or links: an object that never fades.
        xBaseInit(&obj, &asset.base);
        obj.baseType = eBaseTypeScreenFade;
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = cb_dispatch;
        // StartFade and update both return on a null asset, which is what keeps this object inert.
        obj.asset = nullptr;
        obj.state = eScreenFadeStateOff;
        obj.owner = nullptr;
        return;
    }
    obj.load(reinterpret_cast<const asset_type&>(asset));
}

void xScreenFade::load(const asset_type& a)
{
    *static_cast<xBase*>(this) = xBase{};
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeScreenFade;
    // The asset is kept by pointer and its `dest` is read during update, so it must outlive the
    // object.
    asset = &a;
    eventFunc = cb_dispatch;
    // The links lie directly behind the asset record, so `&a + 1` is the first of them.
    link = a.head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    state = eScreenFadeStateOff;
    src = xColor_tag{0, 0, 0, 0};
    current_color = src;
    time_passed = 0.0f;
    fadeDownTime = a.fadeDownTime < 0.0f ? 2.0f : a.fadeDownTime;
    waitTime = a.waitTime < 0.0f ? 2.0f : a.waitTime;
    fadeUpTime = a.fadeUpTime < 0.0f ? 2.0f : a.fadeUpTime;
    owner = nullptr;
}

s32 xScreenFade::cb_dispatch(xBase* from, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeScreenFade, "e.baseType == eBaseTypeScreenFade");
    if (to->baseType != eBaseTypeScreenFade)
    {
        return 1;
    }
    xScreenFade& f = static_cast<xScreenFade&>(*to);
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
    case eEventSceneEnd:
        f.reset();
        break;
    case eEventStartFade:
        f.owner = from;
        f.StartFade();
        break;
    default:
        break;
    }
    return 1;
}

void xScreenFade::StartFade()
{
    if (asset == nullptr)
    {
        return;
    }
    state = eScreenFadeStateFadeDown;
    time_passed = 0.0f;
    xASSERTMSG(Count() >= 0, "ScreenFade::GlobalData::cnt_fadesInProgress>=0");
    Count()++;
}

void xScreenFade::reset()
{
    state = eScreenFadeStateOff;
    owner = nullptr;
    Count() = 0;
}

u8 xScreenFade::InterpCol(f32 t, u8 from, u8 to)
{
    // The result is cut, not rounded: from 0 to 255 at t 0.5 gives 127.5, stored as 127. The
    // callers pass t below 1; the end colour is set directly when a phase ends.
    return (u8)(s32)((f32)from + ((f32)to - (f32)from) * t);
}

void xScreenFade::update(f32 dt)
{
    if (zGlobalsGet().ForceCutscene != 0)
    {
        // A forced cutscene drops the fade without sending its done events and takes it out of the
        // shared counter.
        if (state != eScreenFadeStateOff)
        {
            state = eScreenFadeStateOff;
            if (Count() > 0)
            {
                Count()--;
            }
        }
        return;
    }
    // The render does not test for a pause, so a fade caught by one stays on screen at its last
    // colour.
    if (zGameIsPaused() || state == eScreenFadeStateOff || asset == nullptr)
    {
        return;
    }
    xASSERTMSG(Count() > 0, "ScreenFade::GlobalData::cnt_fadesInProgress > 0");
    time_passed += dt;
    const xColor_tag dest = asset->dest;
    switch (state)
    {
    case eScreenFadeStateFadeDown:
        // With a time of 0 and a dt that is not negative this holds at once, so the division below
        // never sees a zero. Time beyond the end is dropped, so one update ends at most one phase.
        if (time_passed >= fadeDownTime)
        {
            state = eScreenFadeStateWait;
            time_passed = 0.0f;
            current_color = dest;
            // Sent last, so that a start or reset set off by the event is not overwritten here.
            zEntEvent(this, this, eEventFadeDownDone);
        }
        else
        {
            const f32 t = time_passed / fadeDownTime;
            current_color = xColor_tag{InterpCol(t, src.r, dest.r), InterpCol(t, src.g, dest.g),
                                       InterpCol(t, src.b, dest.b), InterpCol(t, src.a, dest.a)};
        }
        break;
    case eScreenFadeStateWait:
        if (time_passed >= waitTime)
        {
            state = eScreenFadeStateFadeUp;
            time_passed = 0.0f;
        }
        break;
    case eScreenFadeStateFadeUp:
        if (time_passed >= fadeUpTime)
        {
            state = eScreenFadeStateOff;
            current_color = src;
            // The event goes out before the counter drops. A fade restarted by it counts from 1 to
            // 2 and back to 1; a reset set off by it zeroes the counter, and the clamp below turns
            // the resulting -1 into 0.
            zEntEvent(this, this, eEventFadeUpDone);
            Count()--;
            xASSERTMSG(Count() >= 0, "ScreenFade::GlobalData::cnt_fadesInProgress>=0");
            if (Count() < 0)
            {
                Count() = 0;
            }
        }
        else
        {
            const f32 t = time_passed / fadeUpTime;
            current_color = xColor_tag{InterpCol(t, dest.r, src.r), InterpCol(t, dest.g, src.g),
                                       InterpCol(t, dest.b, src.b), InterpCol(t, dest.a, src.a)};
        }
        break;
    default:
        break;
    }
}

void xScreenFade::render()
{
    if (state == eScreenFadeStateOff)
    {
        return;
    }
    RwVideoMode mode{};
    // Fallback size for when the engine gives no video mode with a usable width and height.
    f32 w = 640.0f;
    f32 h = 480.0f;
    if (RwEngineGetVideoModeInfo(&mode, RwEngineGetCurrentVideoMode()) && mode.width > 0 && mode.height > 0)
    {
        w = (f32)mode.width;
        h = (f32)mode.height;
    }
    // The pass before may leave a texture set; the fade is a flat colour.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    xScrFxDrawBox(0.0f, 0.0f, w, h, current_color.r, current_color.g, current_color.b, current_color.a, false);
}

void xScreenFade::update_all(f32 dt)
{
    u32 count = 0;
    // The objects are walked as one contiguous array; a null array ends the loop before its first
    // pass.
    xScreenFade* fades = static_cast<xScreenFade*>(zSceneGetObjects(eBaseTypeScreenFade, &count));
    for (u32 i = 0; fades != nullptr && i < count; i++)
    {
        fades[i].update(dt);
    }
}

void xScreenFade::render_all()
{
    u32 count = 0;
    xScreenFade* fades = static_cast<xScreenFade*>(zSceneGetObjects(eBaseTypeScreenFade, &count));
    for (u32 i = 0; fades != nullptr && i < count; i++)
    {
        fades[i].render();
    }
}
