#ifndef ZZIPLINE_H
#define ZZIPLINE_H

// Zip lines.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct zScene;
struct zZipLine;

void zZipLineSetup(zZipLine* zipline, zScene* s);

#endif
