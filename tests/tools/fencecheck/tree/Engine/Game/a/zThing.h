#include "xThing.h"
#include "OSReport.h"
