#include "zGlobals.h"

zGlobals globals;
