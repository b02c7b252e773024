#include "zZipLine.h"

void zZipLineSetup(zZipLine*, zScene*)
{
}
