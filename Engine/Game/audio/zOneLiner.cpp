#include "zOneLiner.h"

void zOneLinerSystemSetup()
{
}
