#include "zEconomics.h"

void zEconomics::Init(xIniFile*)
{
    // The economy's keys arrive with the economy.
}
