/*
 * Both hooks are empty, so calling them changes no state.
 */
#include "xProjectedTexture.h"

void xProjectedTextureStartup()
{
}

void xProjectedTextureShutdown()
{
}
