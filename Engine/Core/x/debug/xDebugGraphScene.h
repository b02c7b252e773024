#ifndef XDEBUGGRAPHSCENE_H
#define XDEBUGGRAPHSCENE_H

// Scene entry and exit of the named debug graphs.
#include "xGraph.h"

#endif
