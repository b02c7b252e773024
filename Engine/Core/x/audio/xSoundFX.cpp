/*
 * Turns the events a level object receives into calls on the sound manager. Initialising swaps the
 * group's asset id for a group handle inside the asset itself and flags that; playing uses this
 * handle and keeps the returned sound handle in the object, where the stop and volume events find
 * it. The flags live in the asset, not in the object. The playing flag has to be set before
 * xSoundFXPlay, as the event callback does.
 */
#include "xSoundFX.h"

#include "iSnd.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xpkrschema.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

namespace
{
// Follows xSoundFXAsset field by field after its head: soundAsset and attachID, the three floats
// of pos, then uFlags. Change the two together.
const xPKRSchemaStep s_soundFXSchema[] = {xPKRS_BaseHead(), xPKRS_U32(2),  xPKRS_F32(3),
                                          xPKRS_U32(1),     xPKRS_Links(), xPKRS_End()};

const char* Name(const xSoundFX* fx)
{
    return xSTAssetNameOrID(fx->id);
}

// The group handle the asset holds once resolved.
iSndGroupHandle Group(const xSoundFX* fx)
{
    return xSoundFXIsHandleSet(fx->asset) ? fx->asset->soundAsset : XSND_INVALID_GROUP_HANDLE;
}

// Covers plain dialogue only; a DIALOG_3D group answers false, as does a handle with no group.
bool GroupIsDialog(iSndGroupHandle g)
{
    const xSndGroup* group = xSndMgr_GetGroup(g);
    return group && group->header.eSoundCategory == xSndCat_DIALOG;
}

// Paused game with dialogue playing: a dialogue object's sound is left
// alone.
bool HoldsPausedDialog(const xSoundFX* fx)
{
    return zGameIsPaused() && xSndMgrIsDialogPlaying() && GroupIsDialog(Group(fx));
}

f32 Clamp01(f32 v, const char* message)
{
    if (v < 0.0f || v > 1.0f)
    {
        DBprintf(DBML_WARN, "%s\n", message);
        v = v < 0.0f ? 0.0f : 1.0f;
    }
    return v;
}
} // namespace

void xSoundFXRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SDFX"), s_soundFXSchema);
}

void xSoundFXInit(void* obj, void* asset)
{
    xSoundFXInit(static_cast<xSoundFX*>(obj), static_cast<xSoundFXAsset*>(asset));
}

void xSoundFXInit(xSoundFX* fx, xSoundFXAsset* asset)
{
    xASSERT(fx);
    xASSERT(asset);
    if (!fx || !asset)
    {
        return;
    }
    xBaseInit(fx, &asset->base);
    fx->eventFunc = xSoundFXEventCB;
    fx->asset = asset;
    // The flag keeps a second initialisation from looking up a handle as if it were an asset id.
    // If the lookup fails, the id stays in place and the flag stays clear, so a later call tries
    // again.
    if (!xSoundFXIsHandleSet(asset))
    {
        // The id is kept in the object: the asset's word becomes the handle.
        fx->soundAssetID = asset->soundAsset;
        const iSndGroupHandle g = xSndMgrGetSoundGroup(asset->soundAsset);
        if (g != XSND_INVALID_GROUP_HANDLE)
        {
            asset->soundAsset = g;
            xSoundFXSetHandleSet(asset, true);
        }
    }
    // Must come before the test below, which walks fx->link.
    fx->link = xBaseAssetLinks(asset, sizeof(xSoundFXAsset));
    if (xSoundFXWillSendDone(fx))
    {
        xSoundFXSetSendsDone(asset, true);
    }
    // A looped stream never reaches its end, so links waiting for the done event would wait for
    // ever.
    if (xSndMgrIsLoopedStream(Group(fx)) && xSoundFXSendsDone(asset))
    {
        xASSERTMSG(false, "SoundFX '%s' will never send DONE event because it loops", Name(fx));
    }
    fx->sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    xSoundFXSetSoundFXPlaying(asset, false);
}

void xSoundFXReset(xSoundFX* fx)
{
    xASSERT(fx);
    if (!fx)
    {
        return;
    }
    xASSERT(fx->asset);
    if (!fx->asset)
    {
        return;
    }
    xBaseReset(fx, &fx->asset->base);
}

bool xSoundFXWillSendDone(const xSoundFX* fx)
{
    for (u32 i = 0; fx->link && i < fx->linkCount; i++)
    {
        if (fx->link[i].srcEvent == eEventDone)
        {
            return true;
        }
    }
    return false;
}

void xSoundFXStop(xSoundFX* fx)
{
    xSndMgrStop(fx->sndHandle);
}

void xSoundFXPlay(xSoundFX* fx)
{
    xASSERTMSG(xSoundFXIsSoundFXPlaying(fx->asset), "xSoundFXIsSoundFXPlaying(t->asset)");
    const iSndGroupHandle g = Group(fx);
    if (fx->sndHandle != XSNDMGR_INVALID_SND_HANDLE && !HoldsPausedDialog(fx))
    {
        xSndMgrStop(fx->sndHandle);
    }
    if (xSoundFXIsAttached(fx->asset))
    {
        // The entity is looked up on each play, and its flag is checked before the cast because
        // the id may name an object that is not an entity.
        xBase* b = zSceneFindObject(fx->asset->attachID);
        xEnt* ent = (b && (b->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(b) : nullptr;
        if (!ent)
        {
            xASSERTMSG(false, "SoundFX '%s' can't find entity %X", Name(fx), fx->asset->attachID);
            return;
        }
        if (g == XSND_INVALID_GROUP_HANDLE)
        {
            return;
        }
        fx->sndHandle = xSndMgrPlay(g, xSnd_FOLLOW, xEntGetPos(ent), nullptr, ent, nullptr, nullptr);
        return;
    }
    // With its dialogue held by the pause, a fixed-point object neither stops the old sound above
    // nor starts a new one.
    if (g == XSND_INVALID_GROUP_HANDLE || HoldsPausedDialog(fx))
    {
        return;
    }
    if (zGameIsPaused() && xSndMgrIsStream(g) && !xSoundFXEnsureFreeAudioStream(true))
    {
        return;
    }
    fx->sndHandle = xSndMgrPlay(g, 0, &fx->asset->pos, nullptr, nullptr, nullptr, nullptr);
}

s32 xSoundFXEventCB(xBase*, xBase* to, u32 event, const f32* param, xBase*, u32)
{
    xASSERT(to);
    if (!to)
    {
        return 1;
    }
    xSoundFX* fx = static_cast<xSoundFX*>(to);
    static const f32 none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Events without parameters read as four zeros, so the cases below need no null test.
    const f32* p = param ? param : none;
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        xSoundFXReset(fx);
        break;
    case eEventStop:
        if (fx->sndHandle != XSNDMGR_INVALID_SND_HANDLE)
        {
            xSoundFXSetSoundFXPlaying(fx->asset, false);
            xSoundFXStop(fx);
        }
        break;
    case eEventPause:
        DBprintf(DBML_WARN, "SoundFX received pause event - event not implemented\n");
        break;
    case eEventPlay:
        xSoundFXSetSoundFXPlaying(fx->asset, true);
        xSoundFXPlay(fx);
        break;
    case eEventPlayMaybe:
        // The draw must reach the parameter, so a higher parameter plays less often: at 30, a draw
        // of 29 stays silent and a draw of 30 plays.
        if (f32(xrand_RandomChoice(100)) >= p[0])
        {
            xSoundFXSetSoundFXPlaying(fx->asset, true);
            xSoundFXPlay(fx);
        }
        break;
    case eEventChangeVolume:
    {
        const f32 v = Clamp01(p[0], "SoundFX Change Volume event: Param1-destVolume needs to be between 0.0 and 1.0");
        // The time is the second parameter here but the third in the next case. The fade starts
        // from the current volume, and one that falls over a positive time ends by stopping the
        // sound.
        xSndMgrFade(fx->sndHandle, p[1], v);
        break;
    }
    case eEventFadeVolume:
    {
        const f32 start =
            Clamp01(p[0], "SoundFX Change Volume event: Param1-startVolume needs to be between 0.0 and 1.0");
        const f32 end = Clamp01(p[1], "SoundFX Change Volume event: Param2-destVolume needs to be between 0.0 and 1.0");
        xSndMgrFade(fx->sndHandle, p[2], start, end);
        break;
    }
    default:
        break;
    }
    return 1;
}

xSoundFX* xSoundFXGet(u32 id)
{
    xBase* b = id ? zSceneFindObject(id) : nullptr;
    return (b && b->baseType == eBaseTypeSoundFX) ? static_cast<xSoundFX*>(b) : nullptr;
}

// A test follows each cancellation, so no more sound is lost than needed. Without killMusic the
// search goes from plain dialogue straight to 3D dialogue.
bool xSoundFXEnsureFreeAudioStream(bool killMusic)
{
    if (iSndGetFreeStreamInfo(0))
    {
        return true;
    }
    xSndMgrStopPausedSounds(xSndCat_DIALOG);
    xprintf("Cancelled Dialog to get a streamed voice\n");
    if (iSndGetFreeStreamInfo(0))
    {
        return true;
    }
    if (killMusic)
    {
        zMusicKill();
        xprintf("Cancelled Music to get a streamed voice\n");
        if (iSndGetFreeStreamInfo(0))
        {
            return true;
        }
    }
    xSndMgrStopPausedSounds(xSndCat_DIALOG_3D);
    xprintf("Cancelled 3D Dialog to get a streamed voice\n");
    if (iSndGetFreeStreamInfo(0))
    {
        return true;
    }
    xASSERTMSG(false, "No streamed voice available. Some audio may not play.");
    return false;
}
