#ifndef IEXCEPTION_H
#define IEXCEPTION_H

// Crash report hook of the memory layer: called when an allocation fails,
// with the failing function's name, the size and an optional text. It does
// nothing in this program; the memory layer reports the failure itself.

#include "xTypes.h"

void iExceptionMemCrash(const char* file, s32 line, const char* text = nullptr);

#endif
