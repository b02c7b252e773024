#include "xModel.h"

void xModelInit()
{
    // No model instances exist yet.
}

void xModelPoolInit(u32 count, u32 numMatrices)
{
    // No model instances exist yet, so no pool is made.
    (void)count;
    (void)numMatrices;
}
