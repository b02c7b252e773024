#include "xRenderBuffer.h"

void xRenderBufferInit()
{
}
