// The scene entry and exit of the named debug graphs live with the graphs
// (xGraph.cpp).
#include "xDebugGraphScene.h"
