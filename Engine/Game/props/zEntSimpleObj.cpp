#include "zEntSimpleObj.h"

void zEntSimpleObj_Setup(zEntSimpleObj*)
{
}

void zEntSimpleObj_MgrInit(zEntSimpleObj**, u32)
{
}

void zEntSimpleObj_MgrCustomUpdate(zScene*, f32)
{
}

void zEntSimpleObj_MgrUpdateRender(RpWorld*, f32)
{
}

void zEntSimpleObj_MgrCustomRender()
{
}

void zEntSimpleObj_CustomMove(xEnt*, xScene*, f32, xEntFrame*)
{
}
