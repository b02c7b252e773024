#include "xEntDebug.h"

#ifdef X_DEBUG
u32 xent_nqcrejects = 1;
s32 xent_entent = 0;
#endif
