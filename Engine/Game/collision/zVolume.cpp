#include "zVolume.h"

void zVolumeSetup()
{
}

void zVolume_OccludePrecalc(const xVec3*)
{
}
