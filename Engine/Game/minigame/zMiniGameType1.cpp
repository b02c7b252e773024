/*
 * Shows what is left on a named scene timer in front of the camera in debug builds, and lowers a
 * worth counter by one per update. Both Init overloads lead to the constructor, which sets the
 * game type and finds the links behind the asset. SceneSetup then copies the starting worth from
 * the asset, so it has to run before Update for the counter to mean anything.
 */
#include "zMiniGameType1.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xCamScreen.h"
#include "xDrawText.h"
#include "xString.h"
#include "xTextBox.h"
#include "xpkrschema.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zBase.h"
#include "zTimer.h"

#include <cstdio>

namespace
{
// The head's dispatcher id and the worth, then the links.
const xPKRSchemaStep s_type1Schema[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};
} // namespace

void zMiniGameType1::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameType1, zMiniGameAssetType1>(record, asset, assetSize);
}

void zMiniGameType1::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The cast to the derived class comes before the cast to void*, so the record is the address
    // of the whole object wherever xBase lies in it.
    Init(static_cast<void*>(static_cast<zMiniGameType1*>(&b)), &asset, (u32)assetSize);
}

zMiniGameType1::zMiniGameType1(zMiniGameAssetType1* a) : zMiniGameBase(&a->base)
{
    gameType = MG_GAMETYPE_TYPE1;
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetType1));
}

void zMiniGameType1::SceneSetup()
{
    yourWorth = GetAsset()->num;
}

void zMiniGameType1::Update(f32)
{
    xBase* b = zSceneFindObject(xStrHash("PLYR_01_TIMER"));
    f32 left = 0.0f;
    // A missing object or one of another type leaves 0 seconds; only a timer reaches the cast.
    if (b != nullptr && b->baseType == eBaseTypeTimer)
    {
        left = static_cast<xTimer*>(b)->secondsLeft;
    }
    left = left < 0.0f ? 0.0f : left;
#ifdef X_DEBUG
    RwCamera* cam = globals.screen != nullptr ? globals.screen->icam : nullptr;
    RwFrame* frame = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
    if (m != nullptr)
    {
        const xVec3 at = {m->pos.x + 5.0f * m->up.x + 10.0f * m->at.x, m->pos.y + 5.0f * m->up.y + 10.0f * m->at.y,
                          m->pos.z + 5.0f * m->up.z + 10.0f * m->at.z};
        // The time as the HUD's timer texts show it, white over the label's
        // black shadow, so it reads on any wall.
        char time[16];
        xtextbox_format_timer(time, left);
        char text[48];
        std::snprintf(text, sizeof(text), "Time left %s", time);
        xDrawText(at, xColor_tag{255, 255, 255, 255}, 20.0f, 24.0f, text);
    }
#endif
    // Counts calls, not seconds, and stops at 0; a start of 0 or less stays as it is.
    if (yourWorth > 0)
    {
        yourWorth--;
    }
}

void zMiniGameType1RegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetType1::type_name()), s_type1Schema);
}
