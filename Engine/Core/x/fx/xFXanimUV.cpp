#include "xFXanimUV.h"

void xFXanimUVSetTranslation(const xVec3*)
{
}
void xFXanimUVSetScale(const xVec3*)
{
}
void xFXanimUVSetAngle(f32)
{
}
void xFXanimUV2PSetTranslation(const xVec3*)
{
}
void xFXanimUV2PSetScale(const xVec3*)
{
}
void xFXanimUV2PSetAngle(f32)
{
}
void xFXanimUV2PSetTexture(RwTexture*)
{
}
void xFXanimUVAtomicSetup(RpAtomic*, bool)
{
}
