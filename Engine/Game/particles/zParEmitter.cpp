/*
 * Walks the current scene's object list in order and compares both type and id; the name version
 * hashes its argument and uses the same search.
 */
#include "zParEmitter.h"

#include "xParEmitter.h"
#include "xString.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zScene.h"

xParEmitter* zParEmitterFind(u32 id)
{
    zScene* s = globals.sceneCur;
    if (!s || !s->base)
    {
        return nullptr;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        // The type test is what makes the downcast below valid.
        if (b && b->baseType == eBaseTypeParticleEmitter && b->id == id)
        {
            return static_cast<xParEmitter*>(b);
        }
    }
    return nullptr;
}

xParEmitter* zParEmitterFind(const char* name)
{
    return name ? zParEmitterFind(xStrHash(name)) : nullptr;
}
