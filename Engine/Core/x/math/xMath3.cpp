/*
 * Defines the shared identity constants; g_I3 holds the identity only once xMath3Init has run.
 */
#include "xMath3.h"

#include "iMath3.h"

xMat4x3 g_I3;
const xQuat g_IQ = {{0.0f, 0.0f, 0.0f}, 1.0f};

static void build_identity(xMat4x3* m)
{
    *m = xMat4x3{};
    m->right.x = 1.0f;
    m->up.y = 1.0f;
    m->at.z = 1.0f;
}

void xMath3Init()
{
    iMath3Init();
    build_identity(&g_I3);
}
