#include "zEconomics.h"

void zEconomics::Init(xIniFile*)
{
    // The economy's keys arrive with the economy.
}

s32 zEconomics::GetLevelCompletionBonus()
{
    return 0;
}

void zEconomics::GiveLevelCompletionBonus()
{
}
