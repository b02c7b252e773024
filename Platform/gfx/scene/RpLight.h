#ifndef RPLIGHT_H
#define RPLIGHT_H

// Lights: a kind, a colour, a radius and cone for local lights, flags, and
// a frame that places them (a light may live on a frame without a world).

#include "RwFrame.h"
#include "RwTypes.h"

enum RpLightType : RwInt32
{
    rpNALIGHTTYPE = 0,
    rpLIGHTDIRECTIONAL = 1,
    rpLIGHTAMBIENT = 2,
    rpLIGHTPOINT = 0x80,
    rpLIGHTSPOT = 0x81,
    rpLIGHTSPOTSOFT = 0x82
};

enum RpLightFlag
{
    rpLIGHTLIGHTATOMICS = 0x01,
    rpLIGHTLIGHTWORLD = 0x02
};

struct RpWorld;

struct RpLight
{
    RwObject object; // subType: the light type; parent: the frame
    RwReal radius;
    RwRGBAReal color;
    RwReal minusCosAngle;
    RwReal attenuation[6]; // the console driver's attenuation numbers (project)
    RpWorld* world;        // project fields below
    RpLight* worldNext;
    RwUInt32 sequence;
};

struct RpWorldSector;

// A light's link into a world sector's light list (RpWorldSector::
// lightsInWorldSector); its owner keeps it and links it for as long as the
// light should reach the atomics tied to that sector.
struct RpLightTie
{
    RwLLLink lightInWorldSector;
    RpLight* light;
    RpWorldSector* sect;
};

RpLight* RpLightCreate(RwInt32 type);
RwBool RpLightDestroy(RpLight* light);
RpLightType RpLightGetType(const RpLight* light);
RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color);
const RwRGBAReal* RpLightGetColor(const RpLight* light);
RpLight* RpLightSetRadius(RpLight* light, RwReal radius);
RwReal RpLightGetRadius(const RpLight* light);
// Cone half-angle in radians (spot lights).
RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle);
RwReal RpLightGetConeAngle(const RpLight* light);
RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags);
RwUInt32 RpLightGetFlags(const RpLight* light);
RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame);
RwFrame* RpLightGetFrame(const RpLight* light);
RpLight* RpGameCubeLightSetAttenuation(RpLight* light, RwReal a0, RwReal a1, RwReal a2, RwReal k0, RwReal k1,
                                       RwReal k2);

#endif
