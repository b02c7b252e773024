#ifndef IENV_H
#define IENV_H

// Not built yet: the console side of environments: start-up and the
// end-of-render effects of the frame.

#include "xTypes.h"

struct iEnv;

void iEnvStartup();
void iEnvEndRenderFX(iEnv* env);

#endif
