#include "SDKTypes.h"
#include "xThing.h"
