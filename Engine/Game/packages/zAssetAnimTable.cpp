#include "zAssetAnimTable.h"

void ATBL_Init() {}

void* ATBL_Read(void*, u32, void*, u32 size, u32* outsize)
{
    if (outsize)
    {
        *outsize = size;
    }
    return nullptr;
}
