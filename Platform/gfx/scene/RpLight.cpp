// Lights of the 3-D kit.

#include "RpLight.h"

#include "RpWorld.h"
#include "RwKit.h"

#include <cmath>

// Creates, destroys and configures lights. The type is checked once at creation and kept in the
// object header, which also holds the flags and the frame pointer. The setters store their values
// without range checks, and only the cone angle is converted on its way in and out. The light does
// not own its frame, so destroying it leaves the frame alone.
RpLight* RpLightCreate(RwInt32 type)
{
    switch (type)
    {
    case rpLIGHTDIRECTIONAL:
    case rpLIGHTAMBIENT:
    case rpLIGHTPOINT:
    case rpLIGHTSPOT:
    case rpLIGHTSPOTSOFT:
        break;
    default:
        RWMSG("RpLightCreate", "bad light type %d", type);
        return nullptr;
    }
    RpLight* l = static_cast<RpLight*>(rwKitMalloc(sizeof(RpLight)));
    if (!l)
    {
        RWMSG("RpLightCreate", "out of memory");
        return nullptr;
    }
    l->object.type = rwLIGHT;
    // The accepted types all fit in 8 bits, the largest being 0x82, so the cast loses nothing.
    l->object.subType = RwUInt8(type);
    l->object.flags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;
    l->color = RwRGBAReal{1.0f, 1.0f, 1.0f, 1.0f};
    // Minus the cosine of 0: a new light reads back a cone angle of 0 until one is set.
    l->minusCosAngle = -1.0f;
    l->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITLIGHT);
    return l;
}

RwBool RpLightDestroy(RpLight* light)
{
    if (!light)
    {
        return 0;
    }
    // The world must let go of the light before its memory is freed.
    if (light->world)
    {
        RpWorldRemoveLight(light->world, light);
    }
    rwKitFree(light);
    rwKitObjectDestroyed(rwKITLIGHT);
    return 1;
}

RpLightType RpLightGetType(const RpLight* light)
{
    return RpLightType(light->object.subType);
}

RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color)
{
    light->color = *color;
    return light;
}

const RwRGBAReal* RpLightGetColor(const RpLight* light)
{
    return &light->color;
}

RpLight* RpLightSetRadius(RpLight* light, RwReal radius)
{
    light->radius = radius;
    return light;
}

RwReal RpLightGetRadius(const RpLight* light)
{
    return light->radius;
}

RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle)
{
    // An angle of 1.047 (60 degrees) is stored as -0.5, and the getter turns it back with
    // acos(0.5). Only angles from 0 to pi read back as they were set; -1.047 comes back as 1.047.
    light->minusCosAngle = -std::cos(angle);
    return light;
}

RwReal RpLightGetConeAngle(const RpLight* light)
{
    return std::acos(-light->minusCosAngle);
}

RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags)
{
    light->object.flags = RwUInt8(flags);
    return light;
}

RwUInt32 RpLightGetFlags(const RpLight* light)
{
    return light->object.flags;
}

RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame)
{
    light->object.parent = frame;
    return light;
}

RwFrame* RpLightGetFrame(const RpLight* light)
{
    return static_cast<RwFrame*>(light->object.parent);
}

RpLight* RpGameCubeLightSetAttenuation(RpLight* light, RwReal a0, RwReal a1, RwReal a2, RwReal k0, RwReal k1, RwReal k2)
{
    const RwReal v[6] = {a0, a1, a2, k0, k1, k2};
    for (int i = 0; i < 6; i++)
    {
        light->attenuation[i] = v[i];
    }
    return light;
}
