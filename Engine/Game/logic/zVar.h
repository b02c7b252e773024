#ifndef ZVAR_H
#define ZVAR_H

// Not built yet: text variables and the variable entry table. The tags
// and values they hold come with the level logic; until then start-up, the
// outer loop and a new game have nothing to register or reset.

#include "xTypes.h"

void var_init();
void zVarInit();
void zVarNewGame();

#endif
