/*
 * Forwards the status query; the cast holds because both enums share values.
 */
#include "xFile.h"

XFILE_READSECTOR_STATUS xFileReadAsyncStatus(s32 key, s32* amtSoFar)
{
    return (XFILE_READSECTOR_STATUS)iFileReadAsyncStatus(key, amtSoFar);
}
