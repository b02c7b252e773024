#include "OSReport.h"
#include "KitA.h"
