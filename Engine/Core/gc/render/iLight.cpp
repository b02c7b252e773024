/*
 * Wraps kit lights in structs the caller owns and links them to whatever they light. Creation
 * gives the light its own frame and sends position, radius and colour through the setters, which
 * keep a copy in the struct beside the kit's value, so the getters read the struct alone. For a
 * model, the lights' ties go into one shared sector's list before the draw and come out after it,
 * so add and remove calls must pair up. World sections are reached by passing the kit light on to
 * the environment.
 */
#include "iLight.h"
#include "iEnv.h"
#include "xEnv.h"

#include "RpWorld.h"
#include "RwFrame.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xModel.h"

#include <cstdio>
#include <cstring>

namespace
{
// Models are lit by their chosen lights through this one sector: its light
// list holds exactly those lights while the model draws.
RpWorldSector dummyWorldSector;
// Joins that sector to the atomic being drawn. There is one tie, so one model at a time can be lit
// this way.
RpTie dummyTie;
} // namespace

void iLightInit()
{
}

void iLightDeinit()
{
}

// Fills storage the caller provides and returns it, or null on failure. An unknown type leaves the
// struct untouched; a failed kit call leaves hw null, which the other functions here take as
// having no kit light.
iLight* iLightCreate(iLight* light, u32 type)
{
    RwInt32 kind;
    switch (type)
    {
    case ILIGHT_TYPE_POINT:
        kind = rpLIGHTPOINT;
        break;
    case ILIGHT_TYPE_SPOT:
        kind = rpLIGHTSPOT;
        break;
    case ILIGHT_TYPE_SPOTSOFT:
        kind = rpLIGHTSPOTSOFT;
        break;
    default:
        DBprintf(DBML_ERR, "ERROR:  iLightCreate unknown type %d\n", (s32)type);
        return nullptr;
    }
    light->hw = RpLightCreate(kind);
    if (!light->hw)
    {
        DBprintf(DBML_ERR, "ERROR:  iLightCreate unable to create RpLight\n");
        return nullptr;
    }
    RpGameCubeLightSetAttenuation(light->hw, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f);
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        RpLightDestroy(light->hw);
        light->hw = nullptr;
        DBprintf(DBML_ERR, "ERROR:  iLightCreate unable to create RwFrame\n");
        return nullptr;
    }
    RpLightSetFrame(light->hw, frame);
    RpLightSetFlags(light->hw, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
    light->type = type;
    // iLightAddForModel and iLightDestroy unlink this tie without asking whether it was ever
    // linked, so it must not keep leftover pointers from the caller's storage.
    std::memset(&light->lightTie, 0, sizeof(light->lightTie));
    light->lightTie.light = light->hw;
    // The frame has to be attached by now, since iLightSetPos writes the position through it.
    iLightSetPos(light, xVec3{0, 0, 0});
    iLightSetRadius(light, 0.0f);
    iLightSetColor(light, _xFColor{1, 1, 1, 1});
    light->dir = xVec3{0, 0, 1};
    light->coneangle = 0.0f;
    return light;
}

void iLightDestroy(iLight* light)
{
    if (!light || !light->hw)
    {
        return;
    }
    light->type = ILIGHT_TYPE_NONE;
    rwLLLinkRemove(&light->lightTie.lightInWorldSector);
    // Settles queued frame changes, such as the one iLightSetPos makes, while the light and its
    // frame both still exist.
    _rwFrameSyncDirty();
    if (RwFrame* frame = RpLightGetFrame(light->hw))
    {
        RpLightSetFrame(light->hw, nullptr);
        RwFrameDestroy(frame);
    }
    RpLightDestroy(light->hw);
    light->hw = nullptr;
    light->lightTie.light = nullptr;
}

void iLightSetColor(iLight* light, const _xFColor& col)
{
    light->color = col;
    if (light->hw)
    {
        const RwRGBAReal c{col.r, col.g, col.b, col.a};
        RpLightSetColor(light->hw, &c);
    }
}

void iLightGetColor(const iLight* light, _xFColor& col)
{
    col = light->color;
}

void iLightSetPos(iLight* light, const xVec3& pos)
{
    if (light->hw)
    {
        if (RwFrame* frame = RpLightGetFrame(light->hw))
        {
            RwMatrix* m = RwFrameGetMatrix(frame);
            m->pos = RwV3d{pos.x, pos.y, pos.z};
            // The position was written straight into the matrix, so the kit must be told;
            // otherwise a matrix flagged as identity could be applied without its translation.
            RwMatrixUpdate(m);
            RwFrameUpdateObjects(frame);
        }
    }
    light->sph.center = pos;
}

void iLightGetPos(const iLight* light, xVec3& pos)
{
    pos = light->sph.center;
}

void iLightSetRadius(iLight* light, f32 radius)
{
    light->sph.r = radius;
    light->radius_sq = radius * radius;
    if (light->hw)
    {
        RpLightSetRadius(light->hw, radius);
    }
}

const xSphere* iLightGetBoundingSphere(const iLight* light)
{
    return &light->sph;
}

void iLightAddForModel(xModelInstance* model, iLight** lights, s32 numLights)
{
    if (!model || !model->Data || numLights <= 0)
    {
        return;
    }
    rwLinkListInitialize(&dummyWorldSector.lightsInWorldSector);
    // Takes the shared tie out of the last model's list before it joins this one's; a node can sit
    // in one list only.
    rwLLLinkRemove(&dummyTie.lWorldSectorInAtomic);
    dummyTie.apAtom = model->Data;
    dummyTie.worldSector = &dummyWorldSector;
    rwLinkListAddLLLink(&model->Data->llWorldSectorsInAtomic, &dummyTie.lWorldSectorInAtomic);
    for (s32 i = 0; i < numLights; i++)
    {
        if (lights[i] && lights[i]->hw)
        {
            rwLLLinkRemove(&lights[i]->lightTie.lightInWorldSector);
            lights[i]->lightTie.sect = &dummyWorldSector;
            rwLinkListAddLLLink(&dummyWorldSector.lightsInWorldSector, &lights[i]->lightTie.lightInWorldSector);
        }
    }
}

// Needs the same array that was added, because the ties are unlinked light by light. The model
// itself is not used: the shared tie holds its own link to the atomic's list.
void iLightRemoveFromModel(xModelInstance*, iLight** lights, s32 numLights)
{
    for (s32 i = 0; i < numLights; i++)
    {
        if (lights[i])
        {
            rwLLLinkRemove(&lights[i]->lightTie.lightInWorldSector);
            lights[i]->lightTie.sect = nullptr;
        }
    }
    rwLLLinkRemove(&dummyTie.lWorldSectorInAtomic);
    dummyTie.apAtom = nullptr;
    rwLinkListInitialize(&dummyWorldSector.lightsInWorldSector);
}

void iLightEnv(iLight* light, s32 mode)
{
    RwUInt32 flags = 0;
    switch (mode)
    {
    case 0:
        flags = 0;
        break;
    case 1:
        flags = rpLIGHTLIGHTWORLD;
        break;
    case 2:
        flags = rpLIGHTLIGHTATOMICS;
        break;
    case 3:
        flags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;
        break;
    default:
        // The flags are still 0 here, so if xFAIL returns, an unknown mode acts like mode 0.
        xFAIL("iLightEnv: unknown mode %d", mode);
        break;
    }
    if (light && light->hw)
    {
        RpLightSetFlags(light->hw, flags);
    }
}

// The world's sections take local lights through the environment, which
// attaches them to its visible sections for the world pass.
void iLightJSPPreRender(xEnv* env, iLight* light)
{
    if (env != nullptr && light != nullptr && light->hw != nullptr)
    {
        iEnvLightPreRender(env->geom, light->hw);
    }
}

void iLightJSPPostRender(xEnv* env)
{
    if (env != nullptr)
    {
        iEnvLightPostRender(env->geom);
    }
}

void iLightAddTweak(iLight* light, const char* prefix)
{
#ifdef X_DEBUG
    if (!light || !prefix)
    {
        return;
    }
    char name[160];
    // The tweaks get pointers to the light's own fields, so its storage must stay in place while
    // they are registered.
    std::snprintf(name, sizeof(name), "%s|Radius", prefix);
    xDebugAddTweak(name, &light->sph.r, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%s|ColorR", prefix);
    xDebugAddTweak(name, &light->color.r, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%s|ColorG", prefix);
    xDebugAddTweak(name, &light->color.g, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%s|ColorB", prefix);
    xDebugAddTweak(name, &light->color.b, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
#else
    (void)light;
    (void)prefix;
#endif
}
