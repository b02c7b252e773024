#include "xThing.h"
#include "zThing.h"
#include "OSReport.h"
#include "HookA.h"
