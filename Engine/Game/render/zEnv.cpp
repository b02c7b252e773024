/*
 * Connects the scene's environment object to the world geometry. Creation loads the current
 * scene's world sections, registers the material maps and widens the global bounding box;
 * rendering first brings cycling textures up to date and then draws the world. Events reach the
 * same geometry through the current scene, switching sections by the header passed as the event's
 * widget. The scene must already be current when the object is created, because everything beyond
 * the object's own fields is stored in or read from it.
 */
#include "zEnv.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xJSP.h"
#include "xOutput.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zSurface.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "iEnv.h"
#include "xEntRender.h"
#include "xString.h"

_zEnv* gCurEnv = nullptr;

namespace
{
// The head, 21 words and floats, its links.
const xPKRSchemaStep s_envSchema[] = {xPKRS_BaseHead(), xPKRS_U32(21), xPKRS_Links(), xPKRS_End()};
} // namespace

void zEnvRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("ENV "), s_envSchema);
}

void zEnvInit(void* env, void* asset)
{
    zEnvInit(static_cast<_zEnv*>(static_cast<xBase*>(env)), static_cast<xEnvAsset*>(asset));
}

void zEnvInit(_zEnv* env, xEnvAsset* asset)
{
    xASSERTMSG(env, "env");
    xASSERTMSG(asset, "env->easset");
    if (env == nullptr || asset == nullptr)
    {
        return;
    }
    // The environment asset starts with the common base head, which is what makes this cast valid.
    // The link count tested below is read from the object, so this call has to come first.
    xBaseInit(env, reinterpret_cast<const xBaseAsset*>(asset));
    env->easset = asset;
    env->eventFunc = zEnvEventCB;
    env->link = env->linkCount ? xBaseAssetLinks(asset, sizeof(xEnvAsset)) : nullptr;
#ifdef X_DEBUG
    xDebugAddTweak("Debugging Options|Show All JSPs", &iEnvAllJSPSActive, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Performance|Render JSPs", &renderJSPs, 0, 1, nullptr, nullptr, 0);
#endif
    zScene* s = globals.sceneCur;
    // With no current scene the object still has its asset, handler and links, but no sections,
    // maps or bounds are processed.
    if (s == nullptr)
    {
        return;
    }
    // zEnvGetGlobalObjectLightKit finds the environment through this pointer.
    s->zen = env;
    xEnvLoadJSPList(s->env, 0);
    // An asset that names world geometry must have produced at least one section; an id of 0
    // declares a scene without any, which is accepted.
    if (s->env && s->env->geom && s->env->geom->jsp_count == 0 && asset->bspAssetID != 0)
    {
        xFAIL("NO BSP?????  WTF!!!!????");
    }
    // The world's material maps, in asset-table order.
    const s32 maps = xSTAssetCountByType(xFourCC("MAPR"));
    for (s32 i = 0; i < maps; i++)
    {
        u32 size = 0;
        const u32* map = static_cast<const u32*>(xSTFindAssetByType(xFourCC("MAPR"), i, &size));
        // Only the first word of each map is used here, so a map too short to hold it is passed
        // over.
        if (map != nullptr && size >= sizeof(u32))
        {
            zSurfaceRegisterMapper(map[0]);
        }
    }
    // Growing by two opposite corners takes in the whole box of the asset.
    xEntGrowGlobalBoundingBox(&asset->minBounds);
    xEntGrowGlobalBoundingBox(&asset->maxBounds);
    const iEnv* g = s->env ? s->env->geom : nullptr;
    // Bit 0 of the flags also counts the bounds of the loaded sections. This depends on the
    // section list having been loaded above, since jsp_count and jsp_bound come from it.
    if ((asset->flags & 1) && g)
    {
        for (s32 i = 0; i < g->jsp_count; i++)
        {
            xEntGrowGlobalBoundingBox(&g->jsp_bound[i].upper);
            xEntGrowGlobalBoundingBox(&g->jsp_bound[i].lower);
        }
    }
    xOutInfo("ENV", "zEnv: JSPs load complete\n");
}

void zEnvSetup(_zEnv* env)
{
    if (env)
    {
        xBaseSetup(env);
    }
}

void zEnvStartingCamera(_zEnv* env)
{
    // The game's set-up has already reported a scene without environment.
    xASSERTMSG(env == nullptr || env->easset, "env->easset");
}

void zEnvRender(xEnv* env)
{
    if (!renderJSPs)
    {
        return;
    }
    if (env == nullptr || env->geom == nullptr || env->geom->world == nullptr)
    {
        // A scene without world geometry (the menus' scenes) is told once,
        // not every frame.
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xASSERTMSG(env, "env");
            xASSERTMSG(env == nullptr || env->geom, "env->geom");
            xASSERTMSG(env == nullptr || env->geom == nullptr || env->geom->world, "env->geom->world");
        }
        return;
    }
    // Textures are changed before drawing, so this frame already shows the current one.
    zEnvAnimateWorldTextures(env->geom);
    xEnvRender(env, false);
}

void zEnvAnimateWorldTextures(iEnv* geom)
{
    // With no mapper registered no material can lead to an animated surface, so the walk over the
    // nodes is saved.
    if (geom == nullptr || geom->jspMatOrderList == nullptr || zSurfaceGetMapperCount() == 0)
    {
        return;
    }
    // Each node of the world's sections is one material of the world: the
    // surface its material maps to, when that surface cycles textures,
    // gives the node the group's current texture.
    const xSurface* def = zSurfaceGetDefault();
    for (s32 i = 0; i < geom->jspMatOrderCount; i++)
    {
        const iEnvMatOrder& o = geom->jspMatOrderList[i];
        // jspIndex selects an entry of jsp_aid below, so it is checked against the section count
        // first.
        if (o.atomic == nullptr || o.nodeInfo == nullptr || geom->jsp_aid == nullptr || o.jspIndex >= geom->jsp_count)
        {
            continue;
        }
        // The lookup key joins the section's asset id with the material's original index, so equal
        // indices in different sections remain separate materials.
        const xSurface* surf =
            zSurfaceGetSurface(xStrHashCatDecimal(geom->jsp_aid[o.jspIndex], s32(o.nodeInfo->originalMatIndex)));
        // The default surface is treated like no surface at all: its properties never animate a
        // world material.
        const zSurfaceProps* props = surf != def && surf != nullptr ? surf->moprops : nullptr;
        if (props == nullptr || props->asset == nullptr || !(props->texanim_flags & SURF_TEXANIM_ON))
        {
            continue;
        }
        // Only texture slot 0 drives world materials. A group index past the list gives no
        // texture: with 4 textures, index 3 is the last one used and 4 leaves the node as it is.
        const zSurfacePropTexAnim& t = props->texanim[0];
        RwTexture* tex =
            t.txtr_animList != nullptr && t.group_idx < t.txtr_animCount ? t.txtr_animList[t.group_idx] : nullptr;
        // Without a texture the geometry stays null and the loop below does not run, so the
        // materials keep what they show.
        RpGeometry* g = tex != nullptr ? RpAtomicGetGeometry(o.atomic) : nullptr;
        for (s32 m = 0; g != nullptr && m < RpGeometryGetNumMaterials(g); m++)
        {
            RpMaterial* mat = RpGeometryGetMaterial(g, m);
            // A material that already has the texture is left alone, which makes this a no-op
            // between texture changes.
            if (mat != nullptr && RpMaterialGetTexture(mat) != tex)
            {
                RpMaterialSetTexture(mat, tex);
            }
        }
    }
}

void zEnvSave(_zEnv* env, xSerial* s)
{
    xBaseSave(env, s);
}

void zEnvLoad(_zEnv* env, xSerial* s)
{
    xBaseLoad(env, s);
}

void zEnvReset(_zEnv* env)
{
    if (env && env->easset)
    {
        xBaseReset(env, reinterpret_cast<const xBaseAsset*>(env->easset));
    }
}

namespace
{
// The section a JSP event names: its header is the parameter widget.
xJSPHeader* Section(xBase* widget, const char* missing)
{
    // A missing widget is reported with the caller's text, and the result is then null. The cast
    // only undoes the event interface's typing: the pointer really addresses a section header, so
    // it must not be used as an xBase.
    if (widget == nullptr)
    {
        xFAIL("%s", missing);
    }
    return reinterpret_cast<xJSPHeader*>(widget);
}

iEnv* CurrentGeom()
{
    zScene* s = globals.sceneCur;
    return s && s->env ? s->env->geom : nullptr;
}
} // namespace

s32 zEnvEventCB(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
{
    _zEnv* env = static_cast<_zEnv*>(to);
    switch (event)
    {
    // Both resets return the base state to what the asset gives; section visibility is handled by
    // the scene-begin event instead.
    case eEventDebugReset:
    case eEventReset:
        zEnvReset(env);
        break;
    case eEventSceneBegin:
        if (globals.sceneCur)
        {
            xEnvResetJSPVisibilities(globals.sceneCur->env);
        }
        break;
    case eEventOn:
        iEnvJSPOn(CurrentGeom(), Section(widget, "On event sent to Env without jsp parameter!"));
        break;
    case eEventOff:
        iEnvJSPOff(CurrentGeom(), Section(widget, "Off event sent to Env without jsp parameter!"));
        break;
    case eEventJSPVisibilityIncrement:
        iEnvJSPVisibilityInc(CurrentGeom(),
                             Section(widget, "JSPVisibilityIncrement event sent to Env without jsp parameter!"));
        break;
    case eEventJSPVisibilityDecrement:
        iEnvJSPVisibilityDec(CurrentGeom(),
                             Section(widget, "JSPVisibilityDecrement event sent to Env without jsp parameter!"));
        break;
    case eEventSetLightKit:
        if (gCurXEnv)
        {
            // The pointer itself is stored, so the light kit must stay loaded while it is in use;
            // an event without a widget sets it to null.
            gCurXEnv->lightKit = reinterpret_cast<xLightKit*>(widget);
        }
        break;
    default:
        break;
    }
    return 1;
}

xLightKit* zEnvGetGlobalObjectLightKit()
{
    const _zEnv* env = globals.sceneCur ? globals.sceneCur->zen : nullptr;
    // A light kit id of 0 means the environment names none. The asset is looked up anew on each
    // call, so no pointer is cached here.
    if (env == nullptr || env->easset == nullptr || env->easset->objectLightKit == 0)
    {
        return nullptr;
    }
    return static_cast<xLightKit*>(xSTFindAsset(env->easset->objectLightKit));
}
