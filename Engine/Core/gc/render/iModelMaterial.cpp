#include "iModelMaterial.h"

void iModelSetMaterialTexture(RpAtomic*, RwTexture*)
{
}

void iModelResetMaterial(RpAtomic*)
{
}
