/*
 * Defines the crash hook with an empty body, so callers simply carry on.
 */
#include "iException.h"

void iExceptionMemCrash(const char*, s32, const char*)
{
}
