/*
 * Checks sound assets as they load by comparing the sizes they claim with the bytes they have. A
 * sound group arrives already swapped by the layout registered here, while a sound-info table is
 * still big-endian and its header is decoded byte by byte. Either reader returns the data
 * unchanged, or null to refuse it.
 */
#include "zAssetSound.h"

#include "xDebug.h"
#include "xSndGroup.h"
#include "xpkrschema.h"
#include "xstransvc.h"

namespace
{
const xPKRSchemaStep s_sgrpEntry[] = {xPKRS_U32(1), xPKRS_F32(3), xPKRS_End()};
// Head, play state, the eight byte fields, radii, the name word, then
// uInfoCount entries.
const xPKRSchemaStep s_sgrp[] = {xPKRS_BaseHead(), xPKRS_U32(1), xPKRS_U8(8),
                                 xPKRS_F32(2),     xPKRS_U32(1), xPKRS_Tail(12, 1, s_sgrpEntry),
                                 xPKRS_End()};

u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}
u16 BE16(const u8* p)
{
    return u16((p[0] << 8) | p[1]);
}

const char* NameOf(u32 aid)
{
    const char* n = xSTAssetName(aid);
    return n ? n : "";
}
} // namespace

void zAssetSoundRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SGRP"), s_sgrp);
    xPKRSchemaRegister(xFourCC("SNDI"), xPKRSchema_Bytes);
}

void* SGRP_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    if (const char* fault = xSndGroupAssetFault(data, size))
    {
        DBprintf(DBML_WARN, "SGRP %08X '%s' (%u bytes): %s, refused\n", aid, NameOf(aid), size, fault);
        return nullptr;
    }
    return data;
}

void SGRP_Unload(void* data, u32)
{
    xSndMgrForgetGroup(data);
}

void* SNDI_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    const u8* p = static_cast<const u8*>(data);
    // Byte 31 is the last one read below, so 32 bytes must be there first.
    if (!p || size < 32)
    {
        DBprintf(DBML_WARN, "SNDI %08X '%s': %u bytes cannot hold its header, refused\n", aid, NameOf(aid), size);
        return nullptr;
    }
    // With p[30] = 2, a count of 3 at byte 24 and p[31] = 1, the block takes 8 + 24 + 100 = 132
    // bytes; 1000 bytes of banks then need a size of at least 1164. The sums are 64-bit so that a
    // huge bank length cannot wrap round and pass.
    const u64 block = u64(p[30]) * 4 + u64(BE16(p + 24)) * 8 + u64(p[31]) * 100;
    if (32 + u64(BE32(p + 4)) + block > size)
    {
        DBprintf(DBML_WARN, "SNDI %08X '%s': its banks and block run past its %u bytes, refused\n", aid, NameOf(aid),
                 size);
        return nullptr;
    }
    return data;
}
