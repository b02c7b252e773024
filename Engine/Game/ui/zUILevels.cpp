#include "zUILevels.h"

void zUILevelsUpdate()
{
}
