#include "iAnim.h"

void iAnimInit()
{
}
