#include "zSpringboard.h"

s32 zSpringboard::GetType(const xBase*)
{
    return 0;
}

bool zSpringboard::Mount(xBase*, const SphereCollisionResults&)
{
    return false;
}
