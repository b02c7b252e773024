#include "zCredits.h"

bool xCMisRunning()
{
    return false;
}
