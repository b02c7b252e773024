#ifndef IENV_H
#define IENV_H

// Not built yet: the console side of environments: start-up and the
// end-of-render effects of the frame.

#include "xTypes.h"

struct xJSPHeader;
struct xBox;

// The scene's world geometry as collision reads it: its sections, one world
// box and one visibility count per section.
struct iEnv
{
    s32 jsp_count;
    xJSPHeader** jsp_list;
    xBox* jsp_bound;
    s32* jsp_visibilityCount;
};

void iEnvStartup();
void iEnvEndRenderFX(iEnv* env);

#endif
