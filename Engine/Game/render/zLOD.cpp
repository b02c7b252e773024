#include "zLOD.h"

void zLOD_Update(u32)
{
}

zLODTable* zLOD_Get(xEnt*)
{
    return nullptr;
}

void zLOD_Setup(f32)
{
}
