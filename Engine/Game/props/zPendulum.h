#ifndef ZPENDULUM_H
#define ZPENDULUM_H

// Pendulums.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xScene;
struct _zPendulum;

void zPendulum_Reset(_zPendulum* pend, xScene* sc);

void zPendulum_Setup(_zPendulum* pend, xScene* sc);

#endif
