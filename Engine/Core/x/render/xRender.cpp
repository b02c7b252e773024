/*
 * Scene entry and exit do no work and keep no state.
 */
#include "xRender.h"

void xRenderSceneEnter()
{
}

void xRenderSceneExit()
{
}
