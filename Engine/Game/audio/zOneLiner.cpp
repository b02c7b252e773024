#include "zOneLiner.h"

void zOneLinerSystemSetup()
{
}

void zOneLinerSystemReset()
{
}
