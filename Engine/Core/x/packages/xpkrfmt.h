#ifndef XPKRFMT_H
#define XPKRFMT_H

// Byte layout of package files (.VEP / .HOP): a big-endian tree of tagged
// chunks. Each chunk is a 4CC id, a signed 32-bit body length (header and
// pad byte not counted), the body, and one pad byte after an odd body so
// the next chunk starts at an even offset. The top level holds, in order,
// the marker VEPA, the header PACK, the dictionary DICT (asset and layer
// tables) and the data stream STRM. Shared by the chunk reader, the
// package reader and the project's package writer.

#include "xTypes.h"

// Chunk ids.
constexpr u32 VEP_ID_VEPA = xFourCC("VEPA"); // file marker, must come first
constexpr u32 VEP_ID_PACK = xFourCC("PACK"); // package header
constexpr u32 VEP_ID_PVER = xFourCC("PVER"); //   versions
constexpr u32 VEP_ID_PFLG = xFourCC("PFLG"); //   package flags
constexpr u32 VEP_ID_PCNT = xFourCC("PCNT"); //   asset and layer counts
constexpr u32 VEP_ID_PCRT = xFourCC("PCRT"); //   creation time (and text)
constexpr u32 VEP_ID_PMOD = xFourCC("PMOD"); //   modification time
constexpr u32 VEP_ID_PLAT = xFourCC("PLAT"); //   target designators
constexpr u32 VEP_ID_DICT = xFourCC("DICT"); // dictionary
constexpr u32 VEP_ID_ATOC = xFourCC("ATOC"); //   asset table of contents
constexpr u32 VEP_ID_AINF = xFourCC("AINF"); //     table information
constexpr u32 VEP_ID_AHDR = xFourCC("AHDR"); //     one asset
constexpr u32 VEP_ID_ADBG = xFourCC("ADBG"); //       asset details
constexpr u32 VEP_ID_LTOC = xFourCC("LTOC"); //   layer table of contents
constexpr u32 VEP_ID_LINF = xFourCC("LINF"); //     table information
constexpr u32 VEP_ID_LHDR = xFourCC("LHDR"); //     one layer
constexpr u32 VEP_ID_LDBG = xFourCC("LDBG"); //       layer checksum
constexpr u32 VEP_ID_STRM = xFourCC("STRM"); // asset data stream
constexpr u32 VEP_ID_DHDR = xFourCC("DHDR"); //   stream header
constexpr u32 VEP_ID_DPAK = xFourCC("DPAK"); //   the packed asset data

// Bytes of a chunk header (id and length).
constexpr s32 VEP_CHUNK_HEADER_SIZE = 8;

// Asset and layer counts must be below this.
constexpr s32 PKR_MAX_ARRAY = 4096;

// Format revisions. 1: baseline. 2: compatible version, asset and layer
// checksums, creation date text. 3: layers are the assets' memory placement
// and the unit of (asynchronous) loading.
constexpr s32 PKR_SUBVER_BASELINE = 1;
constexpr s32 PKR_SUBVER_CHECKSUMS = 2;
constexpr s32 PKR_SUBVER_LAYERED = 3;

// String limits of the dictionary (characters, NUL not counted).
constexpr s32 PKR_ASSNAME_KEEP = 31;   // ADBG asset name
constexpr s32 PKR_FILENAME_KEEP = 127; // ADBG source file name
constexpr s32 PKR_PLATSTR_MAX = 31;    // each PLAT designator
constexpr s32 PKR_DATESTR_MAX = 255;   // PCRT creation date

// Info flags of an asset (AHDR).
enum en_PKR_ASSINFO
{
    SOURCE_FILE = 0x1,    // built from a source file
    SOURCE_VIRTUAL = 0x2, // generated, not read from a file
    READ_TRANSFORM = 0x4, // the type's read transform must run on the data
    WRITE_TRANSFORM = 0x8 // the packer ran a write transform
};

// Layer types.
enum en_LAYER_TYPE
{
    PKR_LTYPE_ALL = -1, // selector only
    PKR_LTYPE_DEFAULT = 0,
    PKR_LTYPE_TEXTURE = 1,
    PKR_LTYPE_TEXTURE_STRM = 2,
    PKR_LTYPE_BSP = 3,
    PKR_LTYPE_MODEL = 4,
    PKR_LTYPE_ANIMATION = 5,
    PKR_LTYPE_VRAM = 6,
    PKR_LTYPE_SRAM = 7,
    PKR_LTYPE_SNDTOC = 8,
    PKR_LTYPE_CUTSCENE = 9,
    PKR_LTYPE_CUTSCENETOC = 10,
    PKR_LTYPE_JSPINFO = 11,
    PKR_LTYPE_NOMORE = 12 // count
};

// A layer type read from a package is one of the values above (the
// selector excluded).
constexpr bool PKR_LayerTypeKnown(s32 laytyp)
{
    return laytyp >= PKR_LTYPE_DEFAULT && laytyp < PKR_LTYPE_NOMORE;
}

// Display names of the layer types, in value order.
extern const char* const g_strz_layername[PKR_LTYPE_NOMORE];

// Layer placement: a layer starts at a multiple of 32 bytes (the disc's
// read granularity) and is read in whole 2048-byte units.
constexpr s32 PKR_LAYER_ALIGN = 32;
constexpr s32 PKR_LAYER_ROUND = 2048;

// Layer load size from the sum of its assets' sizes and plus values (the
// last asset contributing its size only): rounded up to 2048 bytes.
// Negative sums give 0; sums too large to round give -1.
s32 PKR_RoundLayerSize(s32 sum);

// Bytes a dictionary string of `length` characters occupies: the text, its
// NUL and a pad byte when text plus NUL would be odd.
constexpr s32 PKR_StringSpan(s32 length)
{
    return (length + 1) + ((length + 1) & 1);
}

#endif
