#include "zSymbol.h"

#include "xDebugTweak.h"

void* z::symbol::map = nullptr;

void z::symbol::init()
{
    map = nullptr;
    // The reference display entries of the previous scene point into its
    // memory: they go with it, as the counters' do.
    xDebugRemoveTweak("Widgets|Reference");
}
