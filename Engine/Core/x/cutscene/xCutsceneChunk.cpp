/*
 * Puts cutscene data that has just been read as big-endian into host order in place, testing sizes
 * as it goes, and starts and stops the voices of the sound track. xCutsceneChunkPrepare swaps the
 * chunk head, then walks the records and passes a payload to the helper for its type; a record
 * that fails cuts NumData, so later iterators see just the prepared ones. xCutsceneChunkRelease
 * undoes the animation loads made on that walk. Because swapping twice restores the old bytes, a
 * block goes through its prepare call once per read.
 */
#include "xCutsceneLocal.h"
#include "iSnd.h"
#include "xSndMgr.h"

#include "iAnim.h"
#include "xpkrschema.h"

#include <cstring>

namespace
{
// SKB animation: magic, extracted-data word, four counts, three scales,
// then 16-bit keys, times, translations and offsets.
const xPKRSchemaStep s_skb[] = {xPKRS_U32(2), xPKRS_U16(4), xPKRS_F32(3), xPKRS_RestU16(), xPKRS_End()};

u32 Swap32(u32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

u16 Swap16(u16 v)
{
    return u16((v >> 8) | (v << 8));
}

// The bytes go through memcpy, so p needs no alignment.
void SwapWords(u8* p, u32 count)
{
    for (u32 i = 0; i < count; i++, p += 4)
    {
        u32 v;
        std::memcpy(&v, p, 4);
        v = Swap32(v);
        std::memcpy(p, &v, 4);
    }
}

void SwapHalves(u8* p, u32 count)
{
    for (u32 i = 0; i < count; i++, p += 2)
    {
        u16 v;
        std::memcpy(&v, p, 2);
        v = Swap16(v);
        std::memcpy(p, &v, 2);
    }
}

u32 Word(const u8* p)
{
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

bool PrepareAnim(u8* p, u32 size, u32 id)
{
    if (size < sizeof(xCutsceneAnimHdr) + 4)
    {
        return false;
    }
    SwapWords(p, 4);
    u8* skb = p + sizeof(xCutsceneAnimHdr);
    const u32 skbSize = size - u32(sizeof(xCutsceneAnimHdr));
    if (xPKRSchemaSwapWith(s_skb, skb, s32(skbSize)) != PKRS_SWAPPED)
    {
        return false;
    }
    // The loader gets the data after the schema has swapped it, and its result decides whether the
    // record is kept. xCutsceneChunkRelease later unloads by this same address.
    return iAnimSKBLoad(skb, skbSize, id);
}

bool PrepareCamera(u8* p, u32 size)
{
    if (size < 4)
    {
        return false;
    }
    SwapWords(p, 1);
    // The count is widened to 64 bits so that a huge value cannot wrap the size test below; the
    // swap then touches 16 words per key.
    const u64 k = Word(p);
    if (4 + k * sizeof(xCutsceneCamKey) > size)
    {
        return false;
    }
    SwapWords(p + 4, u32(k) * 16);
    return true;
}

bool PrepareMorph(u8* p, u32 size)
{
    if (size < 8)
    {
        return false;
    }
    SwapWords(p, 2);
    const u64 nf = Word(p);
    const u64 nr = Word(p + 4);
    const u64 tables = 8 + 8 * nf + 8 * nr;
    // Frame data starts at the tables' end rounded up to 16: two frames and two runs end at 40,
    // and (32 + 20) & ~15 gives 48. xCutsceneVertexMorph repeats this formula, so both must change
    // together.
    const u64 vb = (8 * nf + 8 * nr + 20) & ~u64(15);
    if (tables > size || vb + 32 > size)
    {
        return false;
    }
    SwapWords(p + 8, u32(2 * (nf + nr)));
    u8* v = p + vb;
    // Of the 32-byte head, the half at 6 and the words at 8 and 12 are swapped, the ones
    // xCutsceneVertexMorph reads; what follows is 16-bit data to the end.
    SwapHalves(v + 6, 1);
    SwapWords(v + 8, 2);
    SwapHalves(v + 32, u32((size - vb - 32) / 2));
    return true;
}

bool PrepareDelta(u8* p, u32 size)
{
    if (size < 12 || std::memcmp(p, "JDTA", 4) != 0)
    {
        return false;
    }
    SwapWords(p + 4, (size - 4) / 4);
    const u64 keys = Word(p + 4);
    const u64 weights = Word(p + 8);
    // Fewer than 128 weights keeps them within the array in JDeltaEval. Three keys of two weights
    // need 12 + 12 + 24 = 48 bytes.
    return weights < 128 && keys > 0 && 12 + keys * 4 + keys * weights * 4 <= size;
}
} // namespace

// False means the head does not fit or carries another index; a bad record further on still gives
// true, with NumData lowered.
bool xCutsceneChunkPrepare(xCutsceneTime* chunk, u32 size, u32 index)
{
    u8* base = reinterpret_cast<u8*>(chunk);
    if (size < sizeof(xCutsceneTime))
    {
        return false;
    }
    SwapWords(base, 4);
    if (chunk->ChunkIndex != index)
    {
        return false;
    }
    u32 at = sizeof(xCutsceneTime);
    for (u32 i = 0; i < chunk->NumData; i++)
    {
        // A record head or payload past the chunk ends the chunk's records
        // there; the records before it still play.
        if (at > size || size - at < sizeof(xCutsceneRecord))
        {
            chunk->NumData = i;
            return true;
        }
        u8* rec = base + at;
        SwapWords(rec, 4);
        xCutsceneRecord* r = reinterpret_cast<xCutsceneRecord*>(rec);
        // Records advance in 16-byte steps, as in xCutsceneRecordIter: a 20-byte payload advances
        // by 16 + 32 = 48. The test below uses the unrounded size, so the last record may lack its
        // padding, and the position is then held at size.
        const u64 next = u64(at) + 16 + ((u64(r->Size) + 15) & ~u64(15));
        if (u64(at) + 16 + r->Size > size)
        {
            chunk->NumData = i;
            return true;
        }
        u8* payload = rec + 16;
        bool ok = true;
        switch (r->Type)
        {
        case XCSN_REC_ANIM:
            ok = PrepareAnim(payload, r->Size, r->ID);
            break;
        case XCSN_REC_CAMERA:
            ok = PrepareCamera(payload, r->Size);
            break;
        case XCSN_REC_MORPH:
            ok = PrepareMorph(payload, r->Size);
            break;
        case XCSN_REC_DELTA:
            ok = PrepareDelta(payload, r->Size);
            break;
        default:
            break; // sound and unknown records stay as bytes
        }
        if (!ok)
        {
            // A record that does not hold together is dropped from the
            // chunk: the walk ends before it.
            chunk->NumData = i;
            return true;
        }
        at = next > size ? size : u32(next);
    }
    return true;
}

void xCutsceneChunkRelease(xCutsceneTime* chunk)
{
    if (chunk == nullptr || chunk->ChunkIndex == 0xFFFFFFFF)
    {
        return;
    }
    xCutsceneRecordIter it(chunk);
    while (const xCutsceneRecord* r = it.Next())
    {
        if (r->Type == XCSN_REC_ANIM)
        {
            // Past the record head and the animation head lies the address given to iAnimSKBLoad.
            // The walk reads the record heads, so this must run before the chunk's memory is
            // overwritten.
            iAnimSKBUnload(const_cast<u8*>(reinterpret_cast<const u8*>(r + 1)) + sizeof(xCutsceneAnimHdr));
        }
    }
}

// Walks the targets, each a 16-byte head, its runs and 16-byte aligned values. A false result can
// leave the block partly swapped, so it must not be used then.
bool xCutsceneDeltaModelPrepare(void* block, u32 size)
{
    u8* p = static_cast<u8*>(block);
    if (size < 8 || std::memcmp(p, "JDTM", 4) != 0)
    {
        return false;
    }
    SwapWords(p + 4, 1);
    const u32 targets = Word(p + 4);
    u64 at = 8;
    for (u32 t = 0; t < targets; t++)
    {
        if (at + 16 > size)
        {
            return false;
        }
        SwapWords(p + at, 4);
        const s32 skip = s32(Word(p + at));
        const s32 runs = s32(Word(p + at + 4));
        const s32 verts = s32(Word(p + at + 8));
        f32 scale;
        std::memcpy(&scale, p + at + 12, 4);
        if (runs < 0 || verts < 0 || at + 16 + 8 * u64(runs) > size)
        {
            return false;
        }
        SwapWords(p + at + 16, u32(runs) * 2);
        // The runs together never cover more vertices than the target holds.
        u64 covered = 0;
        for (s32 r = 0; r < runs; r++)
        {
            const s32 vc = s32(Word(p + at + 16 + 8 * u64(r) + 4));
            if (vc < 0)
            {
                return false;
            }
            covered += u64(vc);
        }
        // JDeltaEval takes one value triple per covered vertex, so this keeps its reads within the
        // values.
        if (covered > u64(verts))
        {
            return false;
        }
        const u64 values = (at + 16 + 8 * u64(runs) + 15) & ~u64(15);
        // A zero scale marks values stored as floats, otherwise they are 16-bit: ten vertices take
        // 120 or 60 bytes.
        const u64 bytes = u64(verts) * 3 * (scale == 0.0f ? 4 : 2);
        if (values + bytes > size)
        {
            return false;
        }
        if (scale == 0.0f)
        {
            SwapWords(p + values, u32(verts) * 3);
        }
        else
        {
            SwapHalves(p + values, u32(verts) * 3);
        }
        if (t + 1 < targets)
        {
            // The skip counts from this target's head and must clear its values; an overlap would
            // swap the same bytes twice. The last target's skip is not used.
            if (skip <= 0 || at + u64(skip) < values + bytes)
            {
                return false;
            }
            at += u64(skip);
        }
    }
    return true;
}

namespace
{
// One voice of the track: a one-entry runtime group of the cutscene
// category, played as a callback-fed stream.
xSndHandle PlayTrackVoice(u32 soundId, s32 flags)
{
    xSndGroup* g = xSndMgr_AllocGroup(1);
    if (!g)
    {
        return k_XCUTSCENE_NO_SOUND;
    }
    g->header.uPriority = 254;
    g->header.eSoundCategory = xSndCat_CUTSCENE;
    g->Info()[0].uSoundNameHash = soundId;
    return xSndMgrPlay(xSndMgr_GetHandle(g), flags);
}

bool RealId(u32 id)
{
    return id != 0 && id != 0xFFFFFFFF;
}
} // namespace

// The track's voices: a stereo pair as two mono streams panned hard left
// and right, a mono track as one. A sound with no ADPCM header in the
// scene's tables starts nothing, and the pictures play without it.
void xCutsceneStartVoices(xCutscene* csn)
{
    csn->SndHandle[0] = k_XCUTSCENE_NO_SOUND;
    csn->SndHandle[1] = k_XCUTSCENE_NO_SOUND;
    // Stereo needs two real ids; with just the second one real, nothing starts.
    if (RealId(csn->SndAssetID[0]) && RealId(csn->SndAssetID[1]))
    {
        csn->SndChannelReq[0] = 0;
        csn->SndChannelReq[1] = 0;
        csn->SndHandle[0] = PlayTrackVoice(csn->SndAssetID[0], xSnd_EXTERNAL | xSnd_PANLEFT);
        csn->SndHandle[1] = PlayTrackVoice(csn->SndAssetID[1], xSnd_EXTERNAL | xSnd_PANRIGHT);
        if (csn->SndHandle[0] == k_XCUTSCENE_NO_SOUND && csn->SndHandle[1] != k_XCUTSCENE_NO_SOUND)
        {
            // The ready test stops at the first missing handle.
            csn->SndHandle[0] = csn->SndHandle[1];
            csn->SndHandle[1] = k_XCUTSCENE_NO_SOUND;
        }
    }
    else if (RealId(csn->SndAssetID[0]))
    {
        csn->SndChannelReq[0] = 0;
        csn->SndHandle[0] = PlayTrackVoice(csn->SndAssetID[0], xSnd_EXTERNAL);
    }
}

bool xCutsceneVoiceReady(xSndHandle handle)
{
    return xSndMgrIsReady(handle);
}

void xCutsceneStartStereo(xCutscene* csn)
{
    xSndMgrStartStereo(csn->SndHandle[0], csn->SndHandle[1]);
}

void xCutsceneStopVoice(xSndHandle& handle)
{
    xSndMgrStop(handle);
    // Clearing the caller's own handle keeps a stopped voice from being addressed again.
    handle = k_XCUTSCENE_NO_SOUND;
}

void xCutsceneSetExternalCallback(bool on)
{
    iSndSetExternalCallback(on ? reinterpret_cast<void*>(&iSndExternalCB) : nullptr);
}

void xCutsceneSoundsOver()
{
    xSndMgrCutscenePause(-3, false, true);
}

bool xCutsceneSoakTesting()
{
    return false;
}
