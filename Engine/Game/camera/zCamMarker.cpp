#include "zCamMarker.h"

void zCamMarkerSceneEnter()
{
}
