/*
 * Holds the one zGlobals record and hands it out as its engine base.
 */
#include "zGlobals.h"

#include "zGameCalls.h"

zGlobals globals;

xGlobals& zGlobalsGet()
{
    return globals;
}
