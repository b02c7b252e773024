#include "zSymbol.h"

void z::symbol::init()
{
}
