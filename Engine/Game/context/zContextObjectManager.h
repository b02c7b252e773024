#ifndef ZCONTEXTOBJECTMANAGER_H
#define ZCONTEXTOBJECTMANAGER_H

// The context object manager lives with the context objects.
#include "zContextObject.h"

#endif
