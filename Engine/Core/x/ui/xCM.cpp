#include "xCM.h"

void xCMupdate(f32)
{
}

void xCMrender()
{
}
