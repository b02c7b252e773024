// Shared facts of the package file layout.

#include "xpkrfmt.h"

const char* const g_strz_layername[PKR_LTYPE_NOMORE] = {
    "DEFAULT", "TEXTURE", "TEXTURE_STRM", "BSP",      "MODEL",       "ANIMATION",
    "VRAM",    "SRAM",    "SNDTOC",       "CUTSCENE", "CUTSCENETOC", "JSPINFO",
};

s32 PKR_RoundLayerSize(s32 sum)
{
    if (sum <= 0)
    {
        return 0;
    }
    // The sum is widened to 64 bits because adding 2047 could overflow: 2048 stays 2048, 2049
    // becomes 4096, and anything above 2147481600 no longer fits and gives -1.
    const s64 rounded = (s64(sum) + (PKR_LAYER_ROUND - 1)) / PKR_LAYER_ROUND * PKR_LAYER_ROUND;
    if (rounded > 0x7FFFFFFF)
    {
        return -1;
    }
    return s32(rounded);
}
