#include "zOneLiner.h"

#include "xDebug.h"

void zOneLinerSystemSetup()
{
}

void zOneLinerSystemReset()
{
}

void zOneLinerSystemPlay(zPlayer*, s32 type)
{
    DBprintf(DBML_DBG, "OneLiner: line of type %d asked for\n", int(type));
}
