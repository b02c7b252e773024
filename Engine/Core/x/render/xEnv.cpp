/*
 * Loads the scene's world sections from the asset table into the environment's embedded platform
 * data, then passes set-up, drawing and release on to that data. Loading points geom at ienv, and
 * freeing makes it null again; set-up, drawing, the visibility calls and release take a null geom
 * as nothing loaded. xEnvSetup also makes the environment the current one, so it belongs after the
 * load.
 */
#include "xEnv.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xJSP.h"
#include "xstransvc.h"

#include <cstring>

xEnv* gCurXEnv = nullptr;

bool xEnvIsJSPActive(const xEnv* env, int i)
{
    const iEnv* g = env ? env->geom : nullptr;
    return g != nullptr && i >= 0 && i < g->jsp_count && g->jsp_visibilityCount != nullptr &&
           g->jsp_visibilityCount[i] > 0;
}

void xEnvLoadJSPList(xEnv* env, s32 dataType)
{
    DBprintf(DBML_DBG, "... entering xEnvLoadJSPList ...\n");
#ifdef X_DEBUG
    xDebugRemoveTweak("Debugging Options|JSP Visibility");
#endif
    if (env == nullptr)
    {
        return;
    }
    env->geom = &env->ienv;
    const u32 type = xFourCC("JSP ");
    const s32 count = xSTAssetCountByType(type);
    if (count == 0)
    {
        xFAIL("No JSP's found in scene!");
    }
    // Each section is at least two assets: a clump stream and the info stream.
    iEnvLoadBegin(env->geom, dataType, count / 2);
    // Accepted sections are packed from slot 0 whatever assets lie between them: with 5 assets the
    // loop stops at 2 sections. A failed lookup passes id 0 and null data, and a rejected asset
    // leaves its slot for the next.
    s32 accepted = 0;
    for (s32 i = 0; i < count && accepted < count / 2; i++)
    {
        // The reader's result (the section header) stands under the asset's id.
        PKRAssetTOCInfo info{};
        const u32 aid = xSTGetAssetInfoByType(type, i, &info) ? info.aid : 0;
        u32 size = 0;
        void* data = aid ? xSTFindAsset(aid, &size) : nullptr;
        if (iEnvLoadJSP(env->geom, aid, data, size, dataType, accepted))
        {
            accepted++;
        }
    }
    env->geom->jsp_count = accepted;
    iEnvLoadEnd(env->geom, dataType);
}

void xEnvSetup(xEnv* env)
{
    if (env == nullptr)
    {
        return;
    }
    if (env->geom)
    {
        iEnvSetup(env->geom);
        iEnvDefaultLighting(env->geom);
    }
    // Done even without geometry, so a light kit from an earlier level is dropped.
    env->lightKit = nullptr;
    gCurXEnv = env;
}

void xEnvRender(xEnv* env, bool transparent)
{
    if (env && env->geom)
    {
        iEnvRender(env->geom, transparent);
    }
}

void xEnvResetJSPVisibilities(xEnv* env)
{
    iEnv* g = env ? env->geom : nullptr;
    for (s32 i = 0; g && g->jsp_visibilityCount && i < g->jsp_count; i++)
    {
        g->jsp_visibilityCount[i] = 0;
    }
}

void xEnvFree(xEnv* env)
{
    if (env && env->geom)
    {
        iEnvFree(env->geom);
        env->geom = nullptr;
    }
}
