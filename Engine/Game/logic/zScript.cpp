#include "zScript.h"

void zScriptUpdate(xBase*, xScene*, f32)
{
}
