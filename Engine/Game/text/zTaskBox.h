#ifndef ZTASKBOX_H
#define ZTASKBOX_H

// Task boxes.
// Each entry does nothing until text boxes exists.

#include "xTypes.h"

namespace ztaskbox
{
void init();
} // namespace ztaskbox

#endif
