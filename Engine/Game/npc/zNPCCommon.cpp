#include "zNPCCommon.h"

void zNPCCommon_Damage(xEnt*, xBase*, s32, zHitSource)
{
}
