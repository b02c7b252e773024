#include "xEntBoulder.h"

void xEntBoulder_Setup(xBase*)
{
}

void xEntBoulder_SetSnapCamera()
{
}
