#include "xThing.h"
