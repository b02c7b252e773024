#include "zCombo.h"

void zCombo_Paused()
{
}
