#include "zCutsceneLink.h"

#include "xCutscene.h"

namespace
{
// Until cutscene streaming is in, no table of contents holds a cutscene:
// creating one finds nothing, so a manager reports it and stays idle.
xCutscene* DefCreate(u32, u32)
{
    return nullptr;
}

u32 DefLoadStart(xCutscene*)
{
    return 0;
}

u32 DefLoadStep(xCutscene* csn)
{
    return csn && csn->Ready ? 1 : 0;
}

u32 DefUpdate(xCutscene*, f32)
{
    return 0;
}

u32 DefDestroy(xCutscene*)
{
    return 1;
}

u32 DefReady(const xCutscene* csn)
{
    return csn && csn->Ready ? 1 : 0;
}

u32 DefStarted(const xCutscene*)
{
    return 0;
}

u32 DefWaiting(const xCutscene*)
{
    return 0;
}

f32 DefTime(const xCutscene*)
{
    return 0.0f;
}

u32 DefAssetID(const xCutscene*)
{
    return 0;
}

void DefNoseySet(xCutscene*, NCINBeNosey*)
{
}

void DefNoseyClear(xCutscene*)
{
}

u32 DefDataCount(const xCutscene*)
{
    return 0;
}

u32 DefDataWord(const xCutscene*, u32)
{
    return 0;
}

void* DefDataPtr(const xCutscene*, u32)
{
    return nullptr;
}

void DefDataSetFlags(xCutscene*, u32, u32)
{
}

void DefSetModelHack(xCutscene*, u32, const xModelPipe*)
{
}

const zCutsceneLink sDefault = {DefCreate,    DefLoadStart, DefLoadStep,    DefUpdate,       DefDestroy,
                                DefReady,     DefStarted,   DefWaiting,     DefTime,         DefAssetID,
                                DefNoseySet,  DefNoseyClear, DefDataCount,  DefDataWord,     DefDataWord,
                                DefDataPtr,   DefDataSetFlags, DefSetModelHack};

const zCutsceneLink* sLink = &sDefault;
} // namespace

const zCutsceneLink& zCutsceneLinkGet()
{
    return *sLink;
}

void zCutsceneLinkSet(const zCutsceneLink* link)
{
    sLink = link ? link : &sDefault;
}
