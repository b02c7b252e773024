/*
 * Keeps the scene's UI elements in one fixed, sorted array and takes them through set-up, update,
 * drawing and exit. Initialisation collects the elements, sorts them, sets them up and then resets
 * them. Updates walk the array forwards and drawing walks it backwards, so larger depths are drawn
 * first. Both return early while the shared activity flag is down; a reset or an outside signal
 * raises it again. Depth changes take effect when the order is rebuilt, not during update or
 * drawing. With the glow switch on, drawing runs between saving and restoring the
 * high-dynamic-range configuration.
 */
#include "zUIMgr.h"

#include "GX.h"
#include "RwCamera.h"
#include "RwRenderState.h"
#include "iDraw.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xFXHighDynamicRange.h"
#include "xSettings.h"
#include "xRegion.h"
#include "xRenderState.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zRenderState.h"
#include "zScene.h"
#include "zUI.h"
#include "zUICustom.h"
#include "zUIMotion.h"
#include "zUIText.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Entries below uiElementCount are valid. The pointers refer to elements that belong to the scene;
// nothing here frees them.
zUI* uiElements[MAX_UI_ELEMENTS];
u32 uiElementCount = 0;
// Starts true so that the first update looks at the elements. Each full update works it out again,
// and while it is false neither update nor drawing touches an element.
bool uiAnyActive = true;
bool uiHDREnabled = false;
bool screenLetterBoxActive = false;
f32 afterTimer = 0.0f;

// The element drawn with the alpha test in the glow pass.
constexpr u32 k_AlphaTestedElement = 0x2F2D2C1F;

// Carries state from SetHDR through the element draws to FinishHDR, within one zUIMgrRender call.
struct zUIMgrHDRContext
{
    // Set once a brightened element has been drawn; FinishHDR renders the glow if it is set and
    // otherwise just restores the settings.
    bool renderedHDR;
    xFXHighDynamicRangeConfiguration oldConfiguration;
};

// Sorts by ascending depth. Drawing starts at the end of the array, so within one depth the
// smaller key is drawn first and the larger key lands on top. Equal depth and key give 0, and
// qsort promises no order between such elements.
int ElementCompare(const void* pa, const void* pb)
{
    const zUI* a = *static_cast<zUI* const*>(pa);
    const zUI* b = *static_cast<zUI* const*>(pb);
    if (a->z > b->z)
    {
        return 1;
    }
    if (a->z < b->z)
    {
        return -1;
    }
    // Within one depth the larger key comes first; keys are compared, not
    // subtracted, so that keys far apart keep their order.
    const u32 ka = a->GetSortKey();
    const u32 kb = b->GetSortKey();
    return ka < kb ? 1 : (ka > kb ? -1 : 0);
}

// The element records of the kinds, in collection order.
const u32 k_Kinds[] = {eBaseTypeUIText, eBaseTypeUIImage,      eBaseTypeUIModel,
                       eBaseTypeUIBox,  eBaseTypeUIUserString, eBaseTypeUIController};

// Makes one pass over the scene for each kind, so the array starts out grouped by kind and, within
// a kind, in scene order. It appends to the current count, which the caller must zero first.
void Collect(zScene* s)
{
    if (s == nullptr || s->base == nullptr)
    {
        return;
    }
    for (u32 kind : k_Kinds)
    {
        for (s32 i = 0; i < s->num_base; i++)
        {
            xBase* b = s->base[i];
            if (b == nullptr || b->baseType != kind)
            {
                continue;
            }
            zUI* ui = zUIElementOf(b);
            if (ui == nullptr)
            {
                continue;
            }
            if (uiElementCount >= MAX_UI_ELEMENTS)
            {
                // With the array full, the elements gathered so far stay usable and the rest are
                // left out.
                xFAIL("uiElementCount < MAX_UI_ELEMENTS");
                return;
            }
            uiElements[uiElementCount++] = ui;
        }
    }
}

#ifdef X_DEBUG
const char* KindName(u8 baseType)
{
    switch (baseType)
    {
    case 33:
        return "Font";
    case eBaseTypeUIText:
        return "Text";
    case eBaseTypeUIImage:
        return "Image";
    case eBaseTypeUIModel:
        return "Model";
    case eBaseTypeUIMotion:
        return "Motion";
    case eBaseTypeUIBox:
        return "Box";
    case eBaseTypeUIUserString:
        return "UserString";
    case 94:
        return "ImageWindow";
    case 97:
        return "List";
    case eBaseTypeUIController:
        return "Controller";
    default:
        return "Other";
    }
}

// Gives, for a text element, "Widgets|UI|Text|" and its asset name. The branch and the tweaks
// registered under it must share this path, so both places build it here. A path longer than the
// buffer is cut short.
void BranchPath(const zUI* ui, char* out, size_t size)
{
    std::snprintf(out, size, "Widgets|UI|%s|%s", KindName(ui->baseType), xSTAssetNameOrID(ui->id));
}

// Opening an element's branch registers its tweaks.
const tweak_callback kElementBranch =
    tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, [](const tweak_info& ti) {
        // The context is the element pointer that AddElementTweaks passed with the branch.
        zUI* ui = static_cast<zUI*>(ti.context);
        char path[128];
        BranchPath(ui, path, sizeof(path));
        ui->AddTweaks(path);
    });

void AddElementTweaks()
{
    const tweak_callback& branch = kElementBranch;
    xDebugAddTweak("Widgets|UI|Enable HDR Effect", &uiHDREnabled, nullptr, nullptr, 0);
    for (u32 i = 0; i < uiElementCount; i++)
    {
        char path[128];
        BranchPath(uiElements[i], path, sizeof(path));
        xDebugAddBranchTweak(path, &branch, uiElements[i], DTF_BUFFER);
    }
    // The scene's motions: opening a branch registers its commands.
    static const tweak_callback motion =
        tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, [](const tweak_info& ti) {
            auto* m = static_cast<zUIMotionAsset*>(ti.context);
            char path[128];
            std::snprintf(path, sizeof(path), "Widgets|UI Motion|%s", xSTAssetNameOrID(m->head.id));
            zUIMotionAddTweaks(path, m);
        });
    // The index counts assets of this type; the first null result marks the end.
    for (s32 i = 0;; i++)
    {
        auto* m = static_cast<zUIMotionAsset*>(xSTFindAssetByType(0x55494D20, i, nullptr)); // 'UIM '
        if (m == nullptr)
        {
            break;
        }
        char path[128];
        std::snprintf(path, sizeof(path), "Widgets|UI Motion|%s", xSTAssetNameOrID(m->head.id));
        xDebugAddBranchTweak(path, &motion, m, DTF_BUFFER);
    }
}
#endif

#ifdef X_DEBUG
// While a tweak of an element's branch is selected, the element's current
// rectangle is outlined in green.
void OutlineTweakedElement()
{
    const zUI* ui = nullptr;
    // Climbs from the selected tweak through its parents until it meets an element branch. The
    // branch is recognised by the address of its callback, so element branches must all be
    // registered with the one kElementBranch object.
    for (const tweak_info* t = xDebugGetSelectedTweak(); t != nullptr && ui == nullptr; t = xDebugGetParentTweak(*t))
    {
        if (t->cb == &kElementBranch)
        {
            ui = static_cast<const zUI*>(t->context);
        }
    }
    if (ui == nullptr)
    {
        return;
    }
    // Element rectangles are in 640 by 480 units. On a frame buffer 1280 wide, for example, sx is
    // 2 and an x of 100 becomes 200.
    const f32 sx = f32(FB_XRES) / 640.0f, sy = f32(FB_YRES) / 480.0f;
    const f32 x0 = ui->current.x * sx, y0 = ui->current.y * sy;
    const f32 x1 = (ui->current.x + ui->current.width) * sx, y1 = (ui->current.y + ui->current.height) * sy;
    const xColor_tag keep = xDrawGetColor();
    xDrawSetColor(0, 255, 0, 255);
    xDrawLine2D(x0, y0, x1, y0);
    xDrawLine2D(x1, y0, x1, y1);
    xDrawLine2D(x1, y1, x0, y1);
    xDrawLine2D(x0, y1, x0, y0);
    xDrawSetColor(keep);
}
#endif

// Changes a copy of the current configuration, so fields not set here keep their values, and keeps
// the original for FinishHDR. The two calls must be paired, because this one also opens the
// xRenderFixIM section that the other closes.
void SetHDR(zUIMgrHDRContext& ctx)
{
    ctx.renderedHDR = false;
    xFXHighDynamicRangeGetConfiguration(ctx.oldConfiguration);
    xFXHighDynamicRangeConfiguration cfg = ctx.oldConfiguration;
    cfg.glow = 0;
    cfg.darken = 0;
    cfg.downsamples = 3;
    cfg.overbrighten = 1.0f;
    cfg.blur_faster = false;
    xFXHighDynamicRangeSetConfiguration(cfg);
    xFXHighDynamicRangeStartRender();
    xRenderFixIMBegin();
}

void FinishHDR(zUIMgrHDRContext& ctx)
{
    if (ctx.renderedHDR)
    {
        xFXHighDynamicRangeRender(RwCameraGetCurrentCamera());
    }
    else
    {
        xFXHighDynamicRangeRestoreSettings();
    }
    xRenderFixIMEnd();
    xFXHighDynamicRangeBrighten(false, true);
    // The old configuration goes back last, after the calls that still work with the UI's own
    // settings.
    xFXHighDynamicRangeSetConfiguration(ctx.oldConfiguration);
}

// Draws an element that is not brightened in the ordinary way. A brightened one is drawn with its
// brightness as destination alpha; if it blends, a second ordinary draw follows under the other
// frame-buffer mask.
void RenderElementHDR(zUIMgrHDRContext& ctx, zUI* ui)
{
    if (!ui->brighten)
    {
        ui->Render();
        return;
    }
    const bool blends = ui->Blends();
    iDrawSetFBMSK(blends ? 0x00FFFFFFu : 0u, 0xFFFFFFFFu, false);
    const xColor_tag saved = ui->current.color;
    // Scales the opacity by the brightness for the first draw: alpha 200 with brightness 128 gives
    // 25600 / 255, which is 100. The saved colour is put back before the second draw, which uses
    // the full 200.
    ui->current.color.a = (u8)((u32)ui->current.color.a * ui->current.brightness / 255u);

    s32 oldFunc = 0;
    s32 oldRef = 0;
    RwRenderStateGetWrapper(rwRENDERSTATEALPHATESTFUNCTION, &oldFunc);
    RwRenderStateGetWrapper(rwRENDERSTATEALPHATESTFUNCTIONREF, &oldRef);
    if (ui->id == k_AlphaTestedElement)
    {
        RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION, rwALPHATESTFUNCTIONGREATEREQUAL);
        RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTIONREF, 1);
    }
    else
    {
        RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION, rwALPHATESTFUNCTIONALWAYS);
    }
    // Makes the hardware write the brightness as a constant into frame-buffer alpha, whatever
    // alpha the element's pixels have. It is switched off again below so that later draws are not
    // affected.
    GXSetDstAlpha(GX_TRUE, ui->current.brightness);
    // Raised around the first draw alone, so the element's drawing code can tell the two passes
    // apart.
    ui->hdrPass = true;
    ui->Render();
    ui->hdrPass = false;

    ui->current.color = saved;
    iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
    ctx.renderedHDR = true;
    GXSetDstAlpha(GX_FALSE, 0);
    // A saved function below 1, which includes the initial 0 if the query stores nothing, is
    // replaced with greater-or-equal instead of being written back.
    RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION,
                            oldFunc < 1 ? (s32)rwALPHATESTFUNCTIONGREATEREQUAL : oldFunc);
    RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTIONREF, oldRef);
    if (blends)
    {
        ui->Render();
    }
}
} // namespace

void zUIMgrEnableHDR(bool enable)
{
    uiHDREnabled = enable;
}

bool zUIMgrHDREnabled()
{
    return uiHDREnabled;
}

void zUIMgrSetScreenLetterBox(bool on)
{
    screenLetterBoxActive = on;
}

bool zUIMgrGetScreenLetterBox()
{
    return screenLetterBoxActive;
}

f32 zUIGetTimer()
{
    return afterTimer;
}

void zUISetTimer(f32 seconds)
{
    afterTimer = seconds;
}

void zUIMgrSignalActive()
{
    uiAnyActive = true;
}

// Sorts the pointers in place and leaves the elements where they are. A null list or fewer than
// two entries is left alone.
void zUIMgrSortList(zUI** list, s32 count)
{
    if (list != nullptr && count > 1)
    {
        std::qsort(list, (size_t)count, sizeof(zUI*), ElementCompare);
    }
}

// Call this after changing an element's depth or sort key, since nothing else sorts the array once
// the scene is initialised.
void zUIMgrUpdateOrder()
{
    zUIMgrSortList(uiElements, (s32)uiElementCount);
}

// The order matters: colours are patched in the motion assets before an element is set up, and the
// reset comes after the whole set-up loop, so no element is reset while another still waits for
// its set-up.
void zUIMgrInit(zScene* s)
{
    uiElementCount = 0;
    zUITextInitSystem();
    Collect(s);
    if (xSTGetLocalizationEnum() == eRegionKR)
    {
        zUIMotionPrepareKorean();
    }
    zUIMgrUpdateOrder();
    for (u32 i = 0; i < uiElementCount; i++)
    {
        uiElements[i]->Setup();
    }
    zUIMgrReset();
#ifdef X_DEBUG
    AddElementTweaks();
#endif
}

// Raises the activity flag as well, because a reset may make elements visible or focused that the
// last update found idle.
void zUIMgrReset()
{
    for (u32 i = 0; i < uiElementCount; i++)
    {
        uiElements[i]->Reset();
    }
    uiAnyActive = true;
}

void zUIMgrUpdate(f32 dt)
{
    // The input timer runs out with no element up, too: a screen that sets
    // it as it closes (the mission-complete screen's last answer) leaves
    // nothing active, and a timer held up would refuse every later pause.
    if (afterTimer != 0.0f)
    {
        afterTimer -= dt;
        if (afterTimer <= 0.0f)
        {
            // Clamps the overshoot: 0.05 seconds left and a step of 0.1 would give -0.05, and the
            // test above treats anything but exact zero as still running.
            afterTimer = 0.0f;
        }
    }
    if (!uiAnyActive)
    {
        return;
    }
    // Records the focus of the whole array before any element runs. Done inside the update loop,
    // an element could change a later one's focus before that one's old value had been stored.
    for (u32 i = 0; i < uiElementCount; i++)
    {
        uiElements[i]->lastFocus = uiElements[i]->focus;
    }
    // Lowered before the loop, not after it, so that an element which calls zUIMgrSignalActive
    // during its update keeps the flag up.
    uiAnyActive = false;
    for (u32 i = 0; i < uiElementCount; i++)
    {
        zUI* ui = uiElements[i];
        if (xBaseIsEnabled(ui) && (ui->focus || ui->visible))
        {
            ui->Update(dt);
            uiAnyActive = true;
        }
        else if (ui->IsForcePreUpdate() && ui->custom)
        {
            ui->custom->PreUpdate(dt);
        }
    }
}

void zUIMgrRender()
{
    if (!uiAnyActive || screenLetterBoxActive)
    {
        return;
    }
    zUIMgrHDRContext ctx = {};
    if (uiHDREnabled)
    {
        SetHDR(ctx);
    }
    zRenderState(eRenderStateUI);
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping and an
    // empty array is skipped.
    for (u32 i = uiElementCount; i-- > 0;)
    {
        zUI* ui = uiElements[i];
        // A fully transparent element is skipped even if it is marked visible.
        if (!ui->visible || ui->current.color.a == 0)
        {
            continue;
        }
        // An element can force the brightened path for itself while the global switch is off.
        if (uiHDREnabled || ui->IsForceHDR())
        {
            RenderElementHDR(ctx, ui);
        }
        else
        {
            ui->Render();
        }
    }
    if (uiHDREnabled)
    {
        FinishHDR(ctx);
    }
#ifdef X_DEBUG
    OutlineTweakedElement();
#endif
}

void zUIMgrExit(zScene*)
{
    // The elements exit first, while their behaviours are still there to be called.
    for (u32 i = 0; i < uiElementCount; i++)
    {
        uiElements[i]->Exit();
    }
    // The behaviours go with the scene's memory.
    zUICustomSceneExit();
    // The elements' branches and the UI switches go with the scene.
    xDebugRemoveTweak("Widgets|UI");
    xDebugRemoveTweak("Widgets|UI Motion");
}

u32 zUIMgrElementCount()
{
    return uiElementCount;
}

// Gives null for an index at or past the count, so callers can walk until null.
zUI* zUIMgrElement(u32 i)
{
    return i < uiElementCount ? uiElements[i] : nullptr;
}

bool zUIMgrAnyActive()
{
    return uiAnyActive;
}

// Appends without sorting; call zUIMgrUpdateOrder afterwards if the order matters.
bool zUIMgrAddForTests(zUI* ui)
{
    if (uiElementCount >= MAX_UI_ELEMENTS)
    {
        return false;
    }
    uiElements[uiElementCount++] = ui;
    return true;
}

// Returns the shared state to its start-up values. Old pointers stay in the array but lie beyond
// the count.
void zUIMgrClearForTests()
{
    uiElementCount = 0;
    uiAnyActive = true;
    afterTimer = 0.0f;
    screenLetterBoxActive = false;
    uiHDREnabled = false;
}
