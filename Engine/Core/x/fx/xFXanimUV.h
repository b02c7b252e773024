#ifndef XFXANIMUV_H
#define XFXANIMUV_H

// UV animation of an atomic: the first and second pass's translation,
// scale and angle (radians) and the second pass's texture, applied to the
// atomic before it is drawn. The effect does not exist yet: nothing is
// applied.

#include "xTypes.h"

struct RpAtomic;
struct RwTexture;
struct xVec3;

void xFXanimUVSetTranslation(const xVec3* trans);
void xFXanimUVSetScale(const xVec3* scale);
void xFXanimUVSetAngle(f32 angle);
void xFXanimUV2PSetTranslation(const xVec3* trans);
void xFXanimUV2PSetScale(const xVec3* scale);
void xFXanimUV2PSetAngle(f32 angle);
void xFXanimUV2PSetTexture(RwTexture* texture);
void xFXanimUVAtomicSetup(RpAtomic* atomic, bool secondPass);

#endif
