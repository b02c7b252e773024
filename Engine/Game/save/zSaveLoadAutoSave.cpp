// The autosave: at progress points the game saves again, without the save
// screen, into the card and game slot of the last successful save or load.
// The mission-complete screen opens the pre-autosave state (the reset
// button blocked, the card watched every frame) and then triggers the save.

#include "zSaveLoadLocal.h"

#include "CARD.h"
#include "ResetButton.h"
#include "xRegion.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <cstring>

namespace
{
bool preAutoSaving = false;

void AutoSaveFailedMessage()
{
    zUI_SysMessageID(7, xStrHash("AUTO SAVE FAILED TXT"), false);
}

// Korean glyphs need the autosave notices a size larger.
void EnlargeForKorean(const char* name)
{
    u32 size = 0;
    zUITextAsset* text = static_cast<zUITextAsset*>(xSTFindAsset(xStrHash(name), &size));
    if (text == nullptr || size < sizeof(zUITextAsset) || text->ui.head.type != xStrHash(zUITextAsset::type_name()))
    {
        return;
    }
    if (text->fontSizeW == 16)
    {
        text->fontSizeW = 21;
        text->fontSizeH = 21;
        text->fontSpacingX = 21;
        text->fontSpacingY = 21;
    }
}
} // namespace

void zSaveLoadPreAutoSave(bool on)
{
    preAutoSaving = on;
    if (on)
    {
        ResetButton::DisableReset();
    }
    else
    {
        ResetButton::EnableReset();
    }
}

bool zSaveLoadGetPreAutoSave()
{
    return preAutoSaving;
}

void zSaveLoadAutoSaveUpdate()
{
    if (!globals.autoSaveFeature || !preAutoSaving)
    {
        return;
    }
    if (xSTGetLocalizationEnum() == eRegionKR)
    {
        EnlargeForKorean("AUTO_SAVE");
        EnlargeForKorean("AUTO_SAVE_CHANGED");
    }
    const s32 slot = xSGAutoSave_GetCache()->LastPhysicalSlot();
    if (slot >= 0)
    {
        autoSaveCard = slot;
        s32 memSize = 0;
        s32 sectorSize = 0;
        const s32 r = CARDProbeEx(slot, &memSize, &sectorSize);
        if (r != CARD_RESULT_READY && r != CARD_RESULT_BUSY)
        {
            AutoSaveFailedMessage();
            globals.autoSaveFeature = 0;
            zSaveLoadPreAutoSave(false);
        }
    }
}

void zSaveLoad_TriggerAutoSave()
{
    if (!preAutoSaving)
    {
        return;
    }
    if (zSaveLoad_DoAutoSave() < 0)
    {
        AutoSaveFailedMessage();
    }
    zSaveLoadPreAutoSave(false);
}

s32 zSaveLoad_DoAutoSave()
{
    startSceneID = zUIQuorvaliansGetAutoSaveStage();
    XSGAutoData* cache = xSGAutoSave_GetCache();
    xASSERTMSG(cache, "autodata");
    if (cache == nullptr || !cache->IsValid())
    {
        return -1;
    }
    const s32 remembered = cache->LastPhysicalSlot();
    const s32 gslot = cache->LastGame();
    const s32 lastTarget = cache->LastTarget();
    cache->Discard();

    st_XSAVEGAME_DATA* instance = xSGInit(XSG_MODE_SAVE);
    if (!ZSL_CHECK(instance != nullptr))
    {
        globals.autoSaveFeature = 0;
        return -1;
    }
    // The game goes to the card in the remembered slot, whichever target
    // number that card has now; with no card there the autosave fails
    // rather than write to another card's game.
    s32 target = -1;
    const s32 count = xSGTgtCount(instance, nullptr);
    for (s32 t = 0; t < count; t++)
    {
        if (xSGTgtPhysSlotIdx(instance, t) == remembered)
        {
            target = t;
        }
    }
    if (target != CardtoTgt(lastTarget))
    {
        DBprintf(DBML_DBG, "zSaveLoad_DoAutoSave: the card of slot %d is target %d now\n", remembered, target);
    }
    bool ok = target >= 0;
    s32 saved = 0;
    if (ok)
    {
        ok = ZSL_CHECK(xSGTgtSelect(instance, target));
        xSGGameSet(instance, gslot);
    }
    if (ok)
    {
        saved = zSaveLoad_SaveSteps(instance, gslot, 64, nullptr);
        ok = saved != 0;
    }
    ok = ZSL_CHECK(xSGDone(instance)) && ok;
    if (ok && saved)
    {
        st_XSAVEGAME_DATA* probe = xSGInit(XSG_MODE_LOAD);
        const s32 phys = probe != nullptr ? xSGTgtPhysSlotIdx(probe, target) : remembered;
        if (probe != nullptr)
        {
            xSGDone(probe);
        }
        xSGAutoSave_GetCache()->SetCache(target, gslot, phys);
        globals.autoSaveFeature = 1;
        return 1;
    }
    xSGAutoSave_GetCache()->Discard();
    globals.autoSaveFeature = 0;
    return -1;
}
