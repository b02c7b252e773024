#include "zCheats.h"

void zCheatInit()
{
}

void zCheatReset()
{
}

void zCheatUpdate(f32)
{
}
