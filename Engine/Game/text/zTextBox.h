#ifndef ZTEXTBOX_H
#define ZTEXTBOX_H

// Text boxes of the level.
// Each entry does nothing until text boxes exists.

#include "xTypes.h"

struct xScene;

namespace ztextbox
{
void init();
void update_all(xScene& sc, f32 dt);
void render_all();
} // namespace ztextbox

#endif
