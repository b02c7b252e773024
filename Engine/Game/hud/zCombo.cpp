#include "zCombo.h"

void zCombo_Paused()
{
}

void zCombo_Add(f32, zComboType)
{
}
