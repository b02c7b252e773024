#include "zAnimList.h"

void zAnimListInit()
{
}

void zAnimListExit()
{
}

s32 zAnimListGetNumUsed(u32)
{
    return 0;
}

xAnimTable* zAnimListGetTable(u32)
{
    return nullptr;
}
