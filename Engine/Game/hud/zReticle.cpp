#include "zReticle.h"

void zReticle_Update(f32)
{
}

void zReticle_Init()
{
}

void zReticle_Render()
{
}
