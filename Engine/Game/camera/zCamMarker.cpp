#include "zCamMarker.h"

void zCamMarkerSceneEnter()
{
}

void zCamMarkerReset()
{
}
