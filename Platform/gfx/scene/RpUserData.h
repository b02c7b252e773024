#ifndef RPUSERDATA_H
#define RPUSERDATA_H

// User-data arrays on geometry (user-data plug-in): named arrays of 32-bit
// elements ("QMAB", "QM_Tags", "MORPHSTATE"), kept in the order they were
// added, read from and written to the stream with the geometry. The data
// of an array is zeroed at creation and aligned to 16 bytes.

#include "RwTypes.h"

struct RpGeometry;

enum RpUserDataFormat
{
    rpNAUSERDATAFORMAT = 0,
    rpINTUSERDATA = 1,
    rpREALUSERDATA = 2,
    rpSTRINGUSERDATA = 3 // not kept by this kit: refused when added or read
};

enum
{
    rpUSERDATANAMELENGTH = 32 // name with its terminator (project)
};

struct RpUserDataArray
{
    RwChar name[rpUSERDATANAMELENGTH];
    RpUserDataFormat format;
    RwInt32 numElements;
    void* data; // numElements 32-bit words
};

// Adds an array of numElements 32-bit elements; returns its index (arrays
// are numbered from 0 in the order added) or -1 (bad name, format or count,
// out of memory).
RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RwInt32 format, RwInt32 numElements);
// Project names below.
RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry);
RpUserDataArray* RpGeometryGetUserDataArray(const RpGeometry* geometry, RwInt32 index);
// The index of the first array of that name, or -1.
RwInt32 RpGeometryFindUserDataArray(const RpGeometry* geometry, const RwChar* name);
const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array);
RpUserDataFormat RpUserDataArrayGetFormat(const RpUserDataArray* array);
RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array);
void* RpUserDataArrayGetData(const RpUserDataArray* array);

// Inside the kit: frees a geometry's arrays.
void rpUserDataArraysFree(RpGeometry* geometry);

#endif
