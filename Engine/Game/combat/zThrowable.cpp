/*
 * Gives the throwable system's entry points empty bodies without effect.
 */
#include "zThrowable.h"

void zThrowableSystemUpdate(f32)
{
}

void zThrowableSystemStartScenePrepare()
{
}

void zThrowableSystemAddBasicTypes()
{
}

void zThrowableSystemFinishScenePrepare()
{
}

void zThrowableSystemReset()
{
}
