#ifndef ZHEISTMANAGER_H
#define ZHEISTMANAGER_H

// Heist planning.
// Each entry does nothing until heist planning exists.

#include "xTypes.h"

namespace zHeistManager
{
void Exit();
} // namespace zHeistManager

#endif
