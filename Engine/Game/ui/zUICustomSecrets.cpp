/*
 * Drives four kinds of menu element: an on-screen letter keyboard, the reaction to a cheat result,
 * a scrolling bonus gallery and the upgrade screen. Work arrives as events through each
 * HandleEvent, and results go out as signals or events to other elements. The keyboard and the
 * gallery look up their partner elements in Setup, which has to run before input can have an
 * effect. The cheat handler keeps its decision in two file-level flags until the player closes the
 * message. The gallery spreads some work over later frames, with PreUpdate finishing delayed
 * scrolls and waiting descriptions.
 */
#include "zUICustomSecrets.h"

#include "RwIm2D.h"
#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xText.h"
#include "xTextureManager.h"
#include "zCommonPlayer.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPortal.h"
#include "zRenderState.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIImage.h"
#include "zUIMessageBox.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

zUICustomCheatsManager* pUICustomCheatsManager = nullptr;
zUICustomArtworkManager* pUICustomArtworkManager = nullptr;
zUICustomUpgrade* pUICustomUpgradeManager = nullptr;
// Set when a credit code is accepted, and read and cleared once the message is confirmed or
// cancelled.
bool gCreditCode = false;
// Asks for the typed string to be reset when the message closes. A bad cheat leaves it alone, so
// the text stays for correction.
bool gClearUserString = false;
// Shortest gap between two scroll steps, counted down by the frame time in PreUpdate. It is shared
// by all galleries.
f32 zUICustomArtworkManager::ARTWORK_SCROLL_TIMER = 0.5f;

// Keys per row, 28 in all: the first five rows hold the 26 letters and the last row starts at key
// 26. Focus arithmetic, KeyRect and the letter codes all rely on this order, so change them
// together.
const s32 zUICustomSecretsScreenControl::rowLength[ROWS] = {4, 5, 6, 6, 5, 2};

namespace
{
// The keys' places in the 256 by 256 design space laid over the element.
const f32 kRowTop[zUICustomSecretsScreenControl::ROWS] = {23.0f, 58.0f, 93.0f, 128.5f, 163.0f, 198.5f};
// Left edges per row. Slots beyond a row's length are zero and must not be read; rowLength is the
// bound.
const f32 kRowLefts[zUICustomSecretsScreenControl::ROWS][6] = {
    {52, 92, 132, 172},          {32, 72, 112, 152, 192}, {12, 52, 92, 132, 172, 212},
    {12, 52, 92, 132, 172, 212}, {32, 72, 112, 152, 192}, {51.5f, 140.5f},
};
constexpr f32 kKeyHeight = 32.0f;

// The gallery's texture and text names.
constexpr const char* kThumbPrefix = "UI BONUS THUMB ";
constexpr const char* kPicturePrefix = "UI BONUS ";
constexpr const char* kDescriptionPrefix = "UI TXT BONUS DESCRIPTION ";

// Accepts null so that the result of a failed scene lookup can be passed straight in.
zUI* Element(xBase* b)
{
    return b != nullptr ? zUIElementOf(b) : nullptr;
}

// Raises the message through whichever of the two managers exist, both if both do. The sender is
// passed along in each case.
void ShowMessage(xBase* from, const char* textName)
{
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(from, pSysMessageManager, eEventUISysMessageWaitConfirm);
    }
    if (pSysMessageManager_Custom != nullptr)
    {
        const char* text = xTextFindString(textName, nullptr);
        pSysMessageManager_Custom->ShowSystemMessage(nullptr, eEventUISysMessageWaitConfirm, 0, nullptr, from, nullptr,
                                                     0, text != nullptr ? text : "");
    }
}
} // namespace

// ---- the keyboard ----------------------------------------------------------------------

void zUICustomSecretsScreenControl::KeyRect(s32 key, f32& left, f32& top, f32& width)
{
    // Takes whole rows off the key index until the rest fits. Key 10 loses 4, then 5, leaving
    // column 1 of row 2, so left is 52 and top is 93.
    s32 row = 0;
    while (row < ROWS - 1 && key >= rowLength[row])
    {
        key -= rowLength[row];
        row++;
    }
    // Bounds the column, so a key number past the end lands on the last key instead of reading
    // outside the table.
    key = std::clamp(key, 0, rowLength[row] - 1);
    left = kRowLefts[row][key];
    top = kRowTop[row];
    // The two keys of the last row are twice as wide as the letters.
    width = row == ROWS - 1 ? 64.0f : 32.0f;
}

void zUICustomSecretsScreenControl::Setup()
{
    // The asset's customWidget holds the id of the element that receives the typed characters. If
    // the lookup fails, input stays null and key presses are ignored.
    const u32 id = ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0;
    xASSERTMSG(id != 0, "ui->asset->customWidget != 0");
    input = id != 0 ? zSceneFindObject(id) : nullptr;
    xASSERTMSG(input != nullptr, "input != NULL");
}

void zUICustomSecretsScreenControl::Reset()
{
    currFocus = 0;
    currRow = 0;
    currCol = 0;
}

// Moves along the row and wraps at both ends. A step past an edge lands on the opposite end key,
// however large the step is.
void zUICustomSecretsScreenControl::changeFocusX(s32 d)
{
    s32 col = currCol + d;
    const s32 len = rowLength[currRow];
    if (col >= len)
    {
        col = 0;
    }
    else if (col < 0)
    {
        col = len - 1;
    }
    currCol = s8(col);
    // currFocus is the flat key number and must always agree with currRow and currCol: row 2,
    // column 1 gives 4 + 5 + 1 = 10.
    s32 focus = 0;
    for (s32 r = 0; r < currRow; r++)
    {
        focus += rowLength[r];
    }
    currFocus = u16(focus + currCol);
}

// Moves between rows, wrapping from top to bottom and back. Between letter rows the column number
// is kept and cut to the new row's length, so column 5 of row 3 becomes column 4 of row 4.
void zUICustomSecretsScreenControl::changeFocusY(s32 d)
{
    const s32 oldRow = currRow;
    const s32 oldCol = currCol;
    s32 row = oldRow + d;
    if (row < 0)
    {
        row = ROWS - 1;
    }
    else if (row > ROWS - 1)
    {
        row = 0;
    }
    s32 col = oldCol;
    if (row == ROWS - 1 && oldRow != ROWS - 1)
    {
        // Entering the two-key row picks the key on the side the focus came from. From the
        // five-key row, columns 0 and 1 go to the left key and columns 2 to 4 to the right one.
        col = oldCol < rowLength[oldRow] / 2 ? 0 : 1;
    }
    else if (oldRow == ROWS - 1 && row != ROWS - 1)
    {
        // Leaving the two-key row lands beside the middle of the new row. Going up to the five-key
        // row gives column 1 from the left key and column 3 from the right.
        col = rowLength[row] / 2 + (oldCol == 0 ? -1 : 1);
    }
    col = std::clamp(col, 0, rowLength[row] - 1);
    currRow = s8(row);
    currCol = s8(col);
    s32 focus = 0;
    for (s32 r = 0; r < currRow; r++)
    {
        focus += rowLength[r];
    }
    currFocus = u16(focus + currCol);
}

bool zUICustomSecretsScreenControl::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventPadPressUp:
        changeFocusY(-1);
        break;
    case eEventPadPressDown:
        changeFocusY(1);
        break;
    case eEventPadPressLeft:
        changeFocusX(-1);
        break;
    case eEventPadPressRight:
        changeFocusX(1);
        break;
    case eEventPadPressX:
        if (input == nullptr)
        {
            break;
        }
        if (currFocus < KEY_SEND)
        {
            // Letters are sent as character codes in the first parameter: focus 0 sends 65, 'A',
            // and focus 2 sends 67, 'C'.
            const f32 params[4] = {f32(65 + currFocus), 0.0f, 0.0f, 0.0f};
            zEntEvent(ui, input, eEventUIAddChar, params);
        }
        else
        {
            static const f32 zero[4] = {};
            zEntEvent(ui, input, currFocus == KEY_SEND ? eEventUISendStringAsCheat : eEventUIDelChar, zero);
        }
        break;
    // The typed text lives in the input element, so the reset is passed on to it as well as
    // returning the focus to the first key.
    case eEventUIReset:
        Reset();
        if (input != nullptr)
        {
            zEntEvent(ui, input, eEventUIReset);
        }
        break;
    default:
        break;
    }
    return true;
}

void zUICustomSecretsScreenControl::PostUpdate(f32)
{
    if (ui != nullptr)
    {
        // Lifts and doubles the brightness, capped so it cannot wrap in a byte: 100 becomes 232,
        // and 112 or more becomes 255.
        ui->current.brightness = u8(std::min(255, 2 * s32(ui->current.brightness) + 32));
    }
}

// Outside the HDR pass this returns true and draws nothing itself. In that pass it draws one
// untextured rectangle over the focused key and returns false.
bool zUICustomSecretsScreenControl::PreRender() const
{
    if (ui == nullptr || !ui->hdrPass)
    {
        return true;
    }
    f32 left = 0.0f, top = 0.0f, width = 0.0f;
    KeyRect(currFocus, left, top, width);
    const zUI::State& s = ui->current;
    const f32 sx = f32(FB_XRES) / 640.0f;
    const f32 sy = f32(FB_YRES) / 480.0f;
    // Converts from the 256-unit key space to the element's size, then from the 640 by 480 layout
    // to frame buffer pixels. With x 100, width 512 and left 52 the layout position is 204, which
    // is pixel 408 on a 1280-wide buffer.
    const f32 x0 = (s.x + left * s.width / 256.0f) * sx;
    const f32 y0 = (s.y + top * s.height / 256.0f) * sy;
    const f32 x1 = x0 + width * s.width / 256.0f * sx;
    const f32 y1 = y0 + kKeyHeight * s.height / 256.0f * sy;
    f32 z = RwIm2DGetNearScreenZ();
    // Keeps the depth at least 0.00001 away from zero while preserving its sign.
    if (std::fabs(z) <= 0.00001f)
    {
        z = z < 0.0f ? -0.00001f : 0.00001f;
    }
    RwIm2DVertex v[4] = {};
    // Corners run top left, bottom left, top right, bottom right, the order a two-triangle strip
    // needs. The colour channels stay zero from the initialiser, so the rectangle is opaque black.
    const f32 xs[4] = {x0, x0, x1, x1};
    const f32 ys[4] = {y0, y1, y0, y1};
    for (s32 i = 0; i < 4; i++)
    {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].a = 255;
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 1);
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    RwRenderStateSetWrapper(rwRENDERSTATEALPHATESTFUNCTION, rwALPHATESTFUNCTIONALWAYS);
    zRenderStateSetDirty(RS_VERTEXALPHA);
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    return false;
}

// ---- the cheat answer ------------------------------------------------------------------

bool zUICustomCheatsManager::HandleEvent(xBase* from, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventUISignalCreditCode:
        // A credit code is also a good cheat, so it falls through to show the same message and
        // request the same clearing.
        gCreditCode = true;
        [[fallthrough]];
    case eEventUICheatOK:
        ShowMessage(from, "UI TXT CHEAT GOOD");
        gClearUserString = true;
        break;
    case eEventUISignalQMLogo:
        gClearUserString = true;
        break;
    case eEventUICheatBad:
        ShowMessage(from, "UI TXT CHEAT BAD");
        break;
    // Confirming and cancelling have the same effect: the work postponed when the message was
    // raised is done now.
    case eEventUISysMessageActionConfirmed:
    case eEventUISysMessageActionCanceled:
    {
        zUI* userString = Element(zSceneFindObject(xStrHash("UI SECRETS DISPLAY STRING")));
        xASSERTMSG(userString != nullptr, "userString");
        if (userString != nullptr)
        {
            if (gCreditCode)
            {
                zEntEvent(ui, userString, eEventUISignalCreditCodeStart);
            }
            if (gClearUserString)
            {
                userString->Reset();
                // Set after Reset so the string ends up shown whatever visibility Reset leaves
                // behind.
                userString->visible = true;
            }
        }
        // Both flags are dropped even when the string element was not found, so they cannot leak
        // into the next message.
        gCreditCode = false;
        gClearUserString = false;
        break;
    }
    default:
        break;
    }
    return true;
}

// ---- the bonus gallery -----------------------------------------------------------------

void zUICustomArtworkManager::AddArtworkIndex(char* name, s32 pos)
{
    char* end = name + std::strlen(name);
    if (zUIQuorvaliansGetUnlockedBonus(u32(pos)))
    {
        std::sprintf(end, "%d", int(pos + 1));
    }
    else
    {
        std::sprintf(end, "NO %d", (pos & 1) == 0 ? 1 : 2);
    }
}

void zUICustomArtworkManager::Init()
{
    numItems = 0;
    items = nullptr;
    control = bigControl = nullptr;
    bigTextControl = nullptr;
    activeItem = selectedArtwork = displayIndex = 0;
    timeBeforeScroll = 0.0f;
    delayScroll = false;
    nextDescription = nullptr;
}

// The group is read once every element of the scene exists: the scene
// makes its elements one by one, and at Init the thumbnails made after the
// gallery would not be found yet.
void zUICustomArtworkManager::Setup()
{
    zUICustom::Setup();
    const u32 id = ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0;
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    xASSERTMSG(b != nullptr && b->baseType == eBaseTypeGroup, "group != NULL && group->baseType == eBaseTypeGroup");
    numItems = 0;
    items = nullptr;
    control = bigControl = nullptr;
    bigTextControl = nullptr;
    if (b != nullptr && b->baseType == eBaseTypeGroup)
    {
        xGroup* group = static_cast<xGroup*>(b);
        const u32 n = xGroupGetCount(group);
        // Two passes: count the thumbnails, then keep them in group order.
        for (s32 pass = 0; pass < 2; pass++)
        {
            // Restarts in each pass, serving first as the count and then as the write index. Both
            // passes must therefore skip the same members.
            s32 thumbs = 0;
            for (u32 i = 0; i < n; i++)
            {
                xBase* m = static_cast<xBase*>(xGroupGetItemPtr(group, i));
                zUI* e = Element(m);
                if (e == nullptr)
                {
                    continue;
                }
                if (e->IsUIText())
                {
                    bigTextControl = static_cast<zUIText*>(e);
                    continue;
                }
                // The casts below depend on this test, so a member of another kind is left out of
                // the gallery.
                const bool image = m->baseType == eBaseTypeUIImage && e->asset != nullptr &&
                                   e->asset->head.type == xStrHash("ui:image");
                xASSERTMSG(image, "b->baseType == eBaseTypeUIImage");
                if (!image)
                {
                    continue;
                }
                zUIImage* img = static_cast<zUIImage*>(e);
                // customWidget gives an image its role: 1 is the normal picture, 2 the enlarged
                // one, and any other value a thumbnail.
                if (e->asset->customWidget == 1)
                {
                    control = img;
                }
                else if (e->asset->customWidget == 2)
                {
                    bigControl = img;
                }
                else if (pass == 1 && items != nullptr)
                {
                    items[thumbs++] = img;
                }
                else
                {
                    thumbs++;
                }
            }
            if (pass == 0)
            {
                numItems = thumbs;
                items = thumbs > 0 ? static_cast<zUIImage**>(zUIAllocStaticMemory(u32(sizeof(zUIImage*)) * u32(thumbs)))
                                   : nullptr;
                // Without an array the count goes back to zero, which keeps every later loop over
                // items from touching it.
                if (items == nullptr)
                {
                    numItems = 0;
                    break;
                }
            }
        }
    }
    xASSERTMSG(control != nullptr, "control != NULL");
    xASSERTMSG(numItems != 0, "numItems != 0");
    activeItem = selectedArtwork = displayIndex = 0;
    timeBeforeScroll = 0.0f;
    delayScroll = false;
    nextDescription = nullptr;
}

// Thumbnail i shows bonus displayIndex + i. The signals tell the element whether more lies either
// way: with 20 bonuses, 5 thumbnails and displayIndex 15, 15 + 5 is not below 20, so no more is
// reported.
void zUICustomArtworkManager::UpdateImages()
{
    const s32 total = s32(zUIQuorvaliansGet_TOTAL_BONUS());
    for (s32 i = 0; i < numItems; i++)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "%s", kThumbPrefix);
        AddArtworkIndex(name, displayIndex + i);
        items[i]->SetTexture(xStrHash(name), false);
    }
    if (ui != nullptr)
    {
        ui->Signal(displayIndex > 0 ? eEventUISignalLess : eEventUISignalNoLess);
        ui->Signal(displayIndex + numItems < total ? eEventUISignalMore : eEventUISignalNoMore);
    }
}

void zUICustomArtworkManager::Refocus()
{
    if (activeItem < 0 || activeItem >= numItems)
    {
        return;
    }
    zUIImage* item = items[activeItem];
    item->HandleEvent(ui, eEventUIFocusOn_Select, nullptr, nullptr, 0);
    item->Signal(eEventUIFocusOn_Select);
}

void zUICustomArtworkManager::Scroll(bool up)
{
    // A request during the wait is remembered, not queued: several presses collapse into one step
    // in the latest direction.
    if (timeBeforeScroll > 0.0f)
    {
        lastScrollUp = up;
        delayScroll = true;
        return;
    }
    // The wait starts even if the list is already at its end, so failure signals are spaced out
    // too.
    timeBeforeScroll = ARTWORK_SCROLL_TIMER;
    const s32 total = s32(zUIQuorvaliansGet_TOTAL_BONUS());
    const bool moves = up ? displayIndex > 0 : displayIndex + numItems < total;
    zUIImage* item = activeItem >= 0 && activeItem < numItems ? items[activeItem] : nullptr;
    if (moves)
    {
        // Only the window moves, by one bonus. activeItem stays, so the same thumbnail keeps the
        // focus with a different picture in it.
        displayIndex += up ? -1 : 1;
        UpdateImages();
        Refocus();
        if (item != nullptr)
        {
            item->Signal(eEventSuccess);
        }
    }
    else if (item != nullptr)
    {
        item->Signal(eEventFailure);
    }
}

bool zUICustomArtworkManager::HandleEvent(xBase* from, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventInvisible:
    case eEventUISignalDeactivateScreen:
    case eEventUISignalDeactivatedScreen:
        // Leaving the screen drops the pending scroll and description, so neither is applied after
        // the gallery has closed.
        timeBeforeScroll = 0.0f;
        delayScroll = false;
        nextDescription = nullptr;
        if (xTextureManager* tm = xTextureManager::Get())
        {
            tm->FreeMemory();
        }
        break;
    case eEventUISignalActivateScreen:
        selectedArtwork = activeItem = displayIndex = 0;
        timeBeforeScroll = 0.0f;
        delayScroll = false;
        break;
    case eEventUISelect:
    {
        s32 thumb = -1;
        for (s32 i = 0; i < numItems; i++)
        {
            if (from == items[i])
            {
                thumb = i;
            }
        }
        // A select that did not come from a thumbnail only redraws the row and restores the focus;
        // the chosen artwork is unchanged.
        if (thumb < 0)
        {
            UpdateImages();
            Refocus();
            break;
        }
        selectedArtwork = displayIndex + thumb;
        activeItem = thumb;
        char name[64];
        std::snprintf(name, sizeof(name), "%s", kPicturePrefix);
        AddArtworkIndex(name, selectedArtwork);
        if (control != nullptr)
        {
            control->SetTexture(xStrHash(name), false);
        }
        if (bigControl != nullptr)
        {
            bigControl->SetTexture(xStrHash(name), false);
        }
        if (bigTextControl != nullptr)
        {
            std::snprintf(name, sizeof(name), "%s", kDescriptionPrefix);
            AddArtworkIndex(name, selectedArtwork);
            const char* text = xTextFindString(name, nullptr);
            // The description waits for PreUpdate. A missing text still gives a non-null pointer,
            // because null means nothing is waiting.
            nextDescription = text != nullptr ? text : "";
            lastDescriptionValid = nextDescription[0] != '\0';
        }
        break;
    }
    case eEventUISignalUp:
        Scroll(true);
        break;
    case eEventUISignalDown:
        Scroll(false);
        break;
    case eEventUISignalEnlargeWindow:
        if (bigTextControl != nullptr)
        {
            bigTextControl->Signal(lastDescriptionValid ? eEventSuccess : eEventFailure);
        }
        break;
    default:
        break;
    }
    // The gallery handles its events itself.
    return false;
}

void zUICustomArtworkManager::PreUpdate(f32 dt)
{
    if (timeBeforeScroll > 0.0f)
    {
        // Clamping makes the timer land on exactly zero, which the equality test below needs. With
        // 0.01 left and a frame of 0.016 it becomes 0, not -0.006.
        timeBeforeScroll = std::max(0.0f, timeBeforeScroll - dt);
        if (timeBeforeScroll == 0.0f && delayScroll && numItems > 0 && items[0]->visible)
        {
            // Cleared before the event is replayed, since Scroll restarts the timer and the same
            // request would otherwise run again when that expires.
            delayScroll = false;
            HandleEvent(ui, lastScrollUp ? eEventUISignalUp : eEventUISignalDown, nullptr, nullptr, 0);
        }
    }
    // The text is held until the picture's texture is ready, so the old picture is not shown with
    // the new description.
    if (nextDescription != nullptr && control != nullptr && control->texture.IsReady())
    {
        if (bigTextControl != nullptr)
        {
            bigTextControl->SetText(nextDescription);
            if (bigControl != nullptr && bigControl->visible)
            {
                bigTextControl->Signal(lastDescriptionValid ? eEventSuccess : eEventFailure);
            }
        }
        nextDescription = nullptr;
    }
}

void zUICustomArtworkManager::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    char name[160];
    std::snprintf(name, sizeof(name), "%s|ARTWORK_SCROLL_TIMER", prefix != nullptr ? prefix : "");
    xDebugAddTweak(name, &ARTWORK_SCROLL_TIMER, 0.0f, 10000.0f, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

// ---- the upgrade screen ----------------------------------------------------------------

bool zUICustomUpgrade::HandleEvent(xBase* from, u32 event, const f32* params, xBase*, u32)
{
    switch (event)
    {
    case eEventPadPressTriangle:
    {
        const zScene* scene = globals.sceneCur;
        // With a portal pending, the button asks the dispatcher for the scene switch. Otherwise it
        // is handed to the upgrade screen element, if the scene has one.
        if (scene != nullptr && scene->pendingPortal != nullptr && scene->pendingPortal->passet != nullptr)
        {
            ZDSP_elcb_event(from, from, eEventDispatcher_SetGameState_SceneSwitch, params, nullptr, 0);
        }
        else if (zUI* screen = Element(zSceneFindObject(xStrHash("UI UPGRADE SCREEN"))))
        {
            screen->Signal(eEventPadPressTriangle);
        }
        break;
    }
    case eEventUpgradePowerUp:
    {
        // Missing parameters become -1, which the range check rejects.
        const f32 v = params != nullptr ? params[0] : -1.0f;
        zCommonPlayer* p = pPlayer;
        if (p == nullptr && globals.players.size() > 0 && globals.players[0] != nullptr)
        {
            p = globals.players[0]->AsCommonPlayer();
        }
        // Written as a negated range so that a NaN, which fails every comparison, is rejected
        // before the conversion to an integer.
        if (!(v >= 0.0f && v < f32(ezCommonPlayerUpgradeType_Count)))
        {
            xFAIL("Upgrade power-up: type %g is not an upgrade; ignored", double(v));
            break;
        }
        if (p != nullptr)
        {
            const zCommonPlayerUpgradeType type = zCommonPlayerUpgradeType(u32(v));
            // Raises the level by one from its current value, so each event counts and a repeated
            // one upgrades again.
            p->SetUpgrade(type, p->GetUpgradeLevel(type) + 1);
        }
        break;
    }
    case eEventInvisible:
        firstTime = true;
        break;
    default:
        break;
    }
    return true;
}
