#include "zGame.h"

u32 gSoak = 0;
