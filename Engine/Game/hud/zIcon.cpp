#include "zIcon.h"

void zIcon_Update(f32)
{
}

void zIcon_Reset()
{
}
