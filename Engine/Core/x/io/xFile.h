#ifndef XFILE_H
#define XFILE_H

// Platform-neutral open-file record of the file layer. The caller owns the
// record (usually inside a larger one); the console part below fills `ps`.

#include "iFile.h"
#include "xTypes.h"

#define XFILE_RELNAME_MAX 32

// The package layer's view of a read's state; same numbers as the console
// layer's IFILE_RDSTAT_ values.
enum XFILE_READSECTOR_STATUS
{
    XFILE_RDSTAT_NOOP = IFILE_RDSTAT_NOOP,
    XFILE_RDSTAT_INPROG = IFILE_RDSTAT_INPROG,
    XFILE_RDSTAT_DONE = IFILE_RDSTAT_DONE,
    XFILE_RDSTAT_FAIL = IFILE_RDSTAT_FAIL,
    XFILE_RDSTAT_QUEUED = IFILE_RDSTAT_QUEUED,
    XFILE_RDSTAT_EXPIRED = IFILE_RDSTAT_EXPIRED
};

struct tag_xFile
{
    char relname[XFILE_RELNAME_MAX];
    tag_iFile ps;
    void* user_data;
};

inline void xFileSetUserData(tag_xFile* file, void* data)
{
    file->user_data = data;
}

inline void* xFileGetUserData(tag_xFile* file)
{
    return file->user_data;
}

XFILE_READSECTOR_STATUS xFileReadAsyncStatus(s32 key, s32* amtSoFar);

#endif
