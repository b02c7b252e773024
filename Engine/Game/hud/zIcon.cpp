#include "zIcon.h"

void zIcon_Update(f32)
{
}
