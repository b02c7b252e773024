#include "zAsync.h"

int gzAsyncRenderDisable = 0;
