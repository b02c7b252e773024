#include "iScrFx.h"

void iScrFxBegin()
{
}

void iScrFxEnd()
{
}
