#ifndef PKGASSETWRITER_H
#define PKGASSETWRITER_H

// Big-endian writers of asset fields: object heads, dynamic heads, links
// and the plain values of asset records. The level cooker writes every
// asset kind with these, and test fixtures build their assets with the
// same calls.

#include "PkgWriter.h"
#include "xBase.h"
#include "xString.h"
#include "xTypes.h"
#include "zBase.h"

#include <bit>
#include <vector>

namespace logicpkg
{
inline void U8(std::vector<u8>& out, u8 v)
{
    out.push_back(v);
}
inline void U16(std::vector<u8>& out, u16 v)
{
    out.push_back((u8)(v >> 8));
    out.push_back((u8)v);
}
inline void U32(std::vector<u8>& out, u32 v)
{
    pkgtool::PkgPutU32(out, v);
}
inline void F32(std::vector<u8>& out, f32 v)
{
    U32(out, std::bit_cast<u32>(v));
}
inline void BaseHead(std::vector<u8>& out, u32 id, u8 type, u8 links, u16 flags = k_XBASE_ENABLED)
{
    U32(out, id);
    U8(out, type);
    U8(out, links);
    U16(out, flags);
}
// The head of a dynamic asset of the type named `typeName`.
inline void DynHead(std::vector<u8>& out, u32 id, const char* typeName, u16 version, u8 links,
                    u16 flags = k_XBASE_ENABLED)
{
    BaseHead(out, id, 0, links, flags);
    U32(out, xStrHash(typeName));
    U16(out, version);
    U16(out, 0);
}
// One link: source and destination events, the target, four parameters,
// the parameter widget and the sender the link is checked against.
inline void LinkBE(std::vector<u8>& out, u16 src, u16 dst, u32 dstID, f32 p0 = 0.0f, f32 p1 = 0.0f, f32 p2 = 0.0f,
                   f32 p3 = 0.0f, u32 paramWidget = 0, u32 chk = 0)
{
    U16(out, src);
    U16(out, dst);
    U32(out, dstID);
    F32(out, p0);
    F32(out, p1);
    F32(out, p2);
    F32(out, p3);
    U32(out, paramWidget);
    U32(out, chk);
}

// A timer's asset: its time in seconds and no random range.
inline std::vector<u8> TimerAsset(u32 id, f32 seconds)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeTimer, 0);
    F32(out, seconds);
    F32(out, 0.0f);
    return out;
}
} // namespace logicpkg

#endif
