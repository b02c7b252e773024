#ifndef XLIGHTKIT_H
#define XLIGHTKIT_H

// Light kits ('LKIT').

struct xLightKit;

// Releases the kit's lights. No light kit creates lights yet, so there is
// nothing to release.
void xLightKit_Destroy(xLightKit* kit);

struct RpWorld;

void xLightKit_Prepare(void* data);

void xLightKit_Enable(xLightKit* kit, RpWorld* world);

#endif
