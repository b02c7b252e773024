#ifndef ISAVEGAMELOCAL_H
#define ISAVEGAMELOCAL_H

// What the memory-card layer's own files share.

#include "CARD.h"
#include "xTypes.h"

// The text of a library result ("<ERROR:ERRIDOutOfRange>" for others).
const char* iSG_result_text(s32 result);
// A queued read of an open file, waited for; 1 on success, the library's
// last result in *result.
s32 iSG_finf_read(CARDFileInfo* finf, void* buf, s32 len, s32 offset, s32* result);

#endif
