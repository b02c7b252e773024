#include "xJSP.h"

#include "RpClump.h"
#include "RwStream.h"
#include "iAsync.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xString.h"

#include <cstdio>
#include <cstring>

namespace
{
u32 Le32(const u8* p)
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

u32 Be32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

RpAtomic* KeepLast(RpAtomic* atomic, void* data)
{
    *static_cast<RpAtomic**>(data) = atomic;
    return atomic;
}

void ReadClumpStream(void* data, u32 size, xJSPHeader* jsp, u32 assetID)
{
    iAsyncLockRW();
    RwMemory mem{static_cast<RwUInt8*>(data), size};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpClump* clump = nullptr;
    if (stream)
    {
        if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
        {
            clump = RpClumpStreamRead(stream);
        }
        RwStreamClose(stream, nullptr);
    }
    if (clump == nullptr)
    {
        xFAIL("JSP 0x%08X: no readable clump in the stream", assetID);
    }
    else if (jsp->clump == nullptr)
    {
        jsp->clump = clump;
    }
    else
    {
        // Move the new clump's atomics, last listed first, onto the header's
        // clump and its frame.
        while (RpClumpGetNumAtomics(clump) > 0)
        {
            RpAtomic* last = nullptr;
            RpClumpForAllAtomics(clump, KeepLast, &last);
            RpClumpRemoveAtomic(clump, last);
            RpClumpAddAtomic(jsp->clump, last);
            RpAtomicSetFrame(last, RpClumpGetFrame(jsp->clump));
        }
        RpClumpDestroy(clump);
    }
    iAsyncUnlockRW();
}

void ReadInfoStream(const u8* p, u32 size, xJSPHeader* jsp, u32 assetID)
{
    u32 pos = 0;
    // Chunk 0xBEEF01: the collision data (kept by the collision code, which
    // is not there yet).
    const u32 collLength = Le32(p + 4);
    if (collLength > size - 12)
    {
        xFAIL("JSP 0x%08X: collision chunk longer than its asset", assetID);
        return;
    }
    pos = 12 + collLength;
    if (size - pos < 12 || Le32(p + pos) != rwID_QM_JSPINFO)
    {
        xFAIL("mark.type == rwID_QM_JSPINFO");
        return;
    }
    const u32 infoLength = Le32(p + pos + 4);
    const u8* info = p + pos + 12;
    if (infoLength > size - pos - 12 || infoLength < 12 || std::memcmp(info, "JSP", 4) != 0)
    {
        xFAIL("JSP 0x%08X: damaged node information", assetID);
        return;
    }
    const u32 version = Be32(info + 4);
    const u32 nodeCount = Be32(info + 8);
    // The node records (8 bytes each) end the chunk.
    if (nodeCount > (infoLength - 12) / 8)
    {
        xFAIL("JSP 0x%08X: %u nodes do not fit the node information", assetID, nodeCount);
        return;
    }
    std::memcpy(jsp->idtag, info, 4);
    jsp->version = version;
    jsp->jspNodeCount = nodeCount;
    jsp->jspNodeList = info + infoLength - 8 * nodeCount;
}
} // namespace

void xJSP_MultiStreamRead(void* data, u32 size, xJSPHeader** jsp, u32 assetID)
{
    if (jsp == nullptr)
    {
        return;
    }
    if (*jsp == nullptr)
    {
        *jsp = static_cast<xJSPHeader*>(xMemAlloc(gActiveHeap, sizeof(xJSPHeader), 0, eMemMgrTag_EnvSpatial,
                                                  assetID, "xJSP.cpp", "xJSP_MultiStreamRead", __LINE__));
        if (*jsp == nullptr)
        {
            return;
        }
    }
    if (data == nullptr || size < 12)
    {
        xFAIL("JSP 0x%08X: stream too short", assetID);
        return;
    }
    const u8* p = static_cast<const u8*>(data);
    if (Le32(p) != rwID_QM_JSPCOLL)
    {
        ReadClumpStream(data, size, *jsp, assetID);
    }
    else
    {
        ReadInfoStream(p, size, *jsp, assetID);
    }
}

void xJSP_Destroy(xJSPHeader* jsp)
{
    if (jsp == nullptr)
    {
        return;
    }
    if (jsp->clump)
    {
        iAsyncLockRW();
        RpClumpDestroy(jsp->clump);
        iAsyncUnlockRW();
    }
    std::memset(jsp, 0, sizeof(*jsp));
}

u32 get_matid(const xJSPHeader* jsp, u32 matIndex, u32 aid)
{
    (void)jsp;
    char text[16];
    std::snprintf(text, sizeof(text), "%u", matIndex);
    return xStrHashCat(aid, text);
}
