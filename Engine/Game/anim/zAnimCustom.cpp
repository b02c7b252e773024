#include "zAnimCustom.h"

void zAnimCustomInit(s32)
{
}

void zAnimCustomClear()
{
}

void zAnimCustomUpdate()
{
}

void zAnimCustomReset()
{
}
