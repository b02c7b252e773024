#include "xLightKit.h"

void xLightKit_Destroy(xLightKit*) {}
