#include "zCollGeom.h"

void zCollGeom_Init()
{
}
