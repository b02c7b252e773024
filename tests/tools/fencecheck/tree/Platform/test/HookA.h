#include "KitA.h"
#include "iThing.h"
