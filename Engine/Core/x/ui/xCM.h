#ifndef XCM_H
#define XCM_H

// Credits.
// Each entry does nothing until the credits exists.

#include "xTypes.h"

void xCMupdate(f32 dt);

void xCMrender();

#endif
