#ifndef XSCREENFADE_H
#define XSCREENFADE_H

// Screen fade objects ("effect:ScreenFade"): on a start event the whole
// screen fades from transparent to a colour, holds it and fades back,
// telling itself (and so its links) when the fade-down and the fade-up are
// done. The scene updates them all and draws them in its post-effects pass.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

enum eScreenFadeState
{
    eScreenFadeStateOff = 0,
    eScreenFadeStateFadeDown = 1,
    eScreenFadeStateWait = 2,
    eScreenFadeStateFadeUp = 3,
    eScreenFadeStateMax = 4
};

namespace ScreenFade
{
struct GlobalData
{
    // Fades started and not yet finished, shared by every screen fade.
    static s32 cnt_fadesInProgress;
};
} // namespace ScreenFade

struct xScreenFade : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        static const char* type_name() { return "effect:ScreenFade"; }

        xDynAsset head;
        xColor_tag dest;
        f32 fadeDownTime;
        f32 waitTime;
        f32 fadeUpTime;
    };

    const asset_type* asset;
    eScreenFadeState state;
    xColor_tag src;
    xColor_tag current_color;
    f32 time_passed;
    xBase* owner;
    // The times in force: the asset's, a negative one taken as 2 seconds
    // (the asset itself is left as it is).
    f32 fadeDownTime;
    f32 waitTime;
    f32 fadeUpTime;

    // The dynamic-asset constructor of the scene's table.
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, u32 asset_size);
    static void update_all(f32 dt);
    static void render_all();
    static void RegisterSchemas();

    void load(const asset_type& a);
    void update(f32 dt);
    void render();
    void reset();
    void StartFade();
    static u8 InterpCol(f32 t, u8 from, u8 to);
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};

static_assert(sizeof(xScreenFade::asset_type) == 32);
static_assert(offsetof(xScreenFade::asset_type, dest) == 16);
static_assert(offsetof(xScreenFade::asset_type, fadeDownTime) == 20);
static_assert(offsetof(xScreenFade::asset_type, fadeUpTime) == 28);

#endif
