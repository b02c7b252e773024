#include "zCollGeom.h"

#include "xEnt.h"

void zCollGeom_Init()
{
}

u32 zCollGeom_EntSetup(xEnt* ent)
{
    if (ent && !ent->collModel)
    {
        ent->collModel = ent->model;
    }
    return 0;
}
