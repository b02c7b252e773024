#include "zAssetAnim.h"

#include "iAnim.h"
#include "xMorph.h"
#include "xpkrschema.h"

#include <cstring>

namespace
{
// SKB: magic, extracted-data word, four counts, three scales, then keys,
// times, translations and key offsets, all 16-bit.
const xPKRSchemaStep s_skb[] = {xPKRS_U32(1), xPKRS_U16(4), xPKRS_F32(3), xPKRS_RestU16(), xPKRS_End()};

// Morph sequence: flags and counts, the times, the frames, the model
// table, then the names as bytes.
const xPKRSchemaStep s_mpsqTime[] = {xPKRS_F32(1), xPKRS_End()};
const xPKRSchemaStep s_mpsqFrame[] = {xPKRS_U32(3), xPKRS_U16(2), xPKRS_U32(4), xPKRS_U16(8), xPKRS_End()};
const xPKRSchemaStep s_mpsqModel[] = {xPKRS_U32(2), xPKRS_End()};
const xPKRSchemaStep s_mpsq[] = {xPKRS_U32(3),
                                 xPKRS_Tail(8, 4, s_mpsqTime),
                                 xPKRS_Tail(8, 4, s_mpsqFrame),
                                 xPKRS_Tail(12, 4, s_mpsqModel),
                                 xPKRS_RestU8(),
                                 xPKRS_End()};

const xPKRSchemaCase s_animCases[] = {{iAnimSKBMagic, s_skb}, {xMorphSeqMagic, s_mpsq}, {0, nullptr}};
const xPKRSchemaStep s_anim[] = {xPKRS_U32(1), xPKRS_Select(0, 4, s_animCases), xPKRS_End()};

// Morph target file: magic, two counts, flags, scale, centre and radius,
// then the 16-bit targets.
const xPKRSchemaStep s_mpht[] = {xPKRS_U32(1), xPKRS_U16(2), xPKRS_U32(6), xPKRS_RestU16(), xPKRS_End()};
} // namespace

void* Anim_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    u32 magic = 0;
    if (data != nullptr && size >= 4)
    {
        std::memcpy(&magic, data, 4);
    }
    if (magic == iAnimSKBMagic)
    {
        return iAnimSKBLoad(data, size, aid) ? data : nullptr;
    }
    return data;
}

void zAssetAnimRegisterSchemas()
{
    xPKRSchemaRegister(0x414E494D, s_anim); // 'ANIM'
    xPKRSchemaRegister(0x4D504854, s_mpht); // 'MPHT'
}
