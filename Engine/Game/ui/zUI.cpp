#include "zUI.h"

#include "zBase.h"

bool zUIIsElement(const xBase* b)
{
    // Only the plain UI element kind is a zUI so far.
    return b != nullptr && b->baseType == eBaseTypeUI;
}
