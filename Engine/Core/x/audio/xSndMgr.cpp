#include "xSndMgr.h"
#include "iSnd.h"

void xSndMgrInit()
{
    iSndInit();
}

void xSndMgrExit()
{
    iSndExit();
}

namespace
{
bool sCategoryPaused[k_XSNDMGR_NUM_CATEGORIES];

bool CategoryMatches(short category, short c)
{
    return category == -3 || (category == -2 && c != 4) || category == c;
}
} // namespace

void xSndMgr_SetPaused(short category, bool paused)
{
    for (short c = 0; c < k_XSNDMGR_NUM_CATEGORIES; c++)
    {
        if (CategoryMatches(category, c))
        {
            sCategoryPaused[c] = paused;
        }
    }
}

bool xSndMgrIsPaused(short category)
{
    if (category < 0 || category >= k_XSNDMGR_NUM_CATEGORIES)
    {
        return false;
    }
    return sCategoryPaused[category];
}

void xSndMgrPauseSounds(short category, bool pause, bool keep)
{
    // No voice plays until the audio subsystem exists, so only the mark
    // changes.
    xSndMgr_SetPaused(category, pause && keep);
}

void xSndMgrCutscenePause(short category, bool pause, bool keep)
{
    // No voice plays until the audio subsystem exists, so only the mark
    // changes.
    xSndMgr_SetPaused(category, pause && keep);
}

void xSndMgrStopSounds(short, bool, bool)
{
    // No voice plays until the audio subsystem exists.
}

void xSndMgr_ParseINI(xIniFile*)
{
    // The development sound filters arrive with the audio subsystem.
}

void xSndMgrUpdate(float)
{
}

void xSndMgrUpdatePreScene()
{
}

void xSndMgrSceneInit()
{
}

void xSndMgrSceneExit()
{
}

void xSndMgrStopChildren(xBase*)
{
}

u32 xSndMgrGetSoundGroup(const char*)
{
    return 0;
}

u32 xSndMgrPlay(u32, s32, const xVec3*, const xVec3*, xEnt*, const f32*, const f32*)
{
    return k_XSNDMGR_INVALID_HANDLE;
}

void xSndMgrStop(u32& handle)
{
    handle = k_XSNDMGR_INVALID_HANDLE;
}

bool xSndMgrIsLooping(u32&)
{
    return false;
}

bool xSndMgrIsStreamed(u32&)
{
    return false;
}

namespace
{
xSndEffect sSndEffect = xSndEffect_NONE;
} // namespace

xSndEffect xSndMgrGetEffect()
{
    return sSndEffect;
}

void xSndMgrSetEffect(xSndEffect effect)
{
    sSndEffect = effect;
}
