#include "zOneLiner.h"

void zOneLinerSystemSetup()
{
}

void zOneLinerSystemReset()
{
}

void zOneLinerSystemPlay(zPlayer*, zOneLinerTypes)
{
}
