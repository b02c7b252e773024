#include "xEntScene.h"

// xEntDebugUpdate lives with the entity debug tools (xEntDebug.cpp).
