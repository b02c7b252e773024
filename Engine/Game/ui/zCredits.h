#ifndef ZCREDITS_H
#define ZCREDITS_H

// Not built yet: the credits roll. It never runs.

#include "xTypes.h"

bool xCMisRunning();

#endif
