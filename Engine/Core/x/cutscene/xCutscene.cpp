/*
 * Loads and plays one cutscene at a time, held in a single static record. Setup checks the
 * big-endian tables and notes where their headers lie; creation finds an id there, builds a
 * host-order copy and allocates one buffer split into an even and an odd half. Loading is polled:
 * models stream through the whole buffer, then come chunk 0, the sound choice and chunk 1. Each
 * frame, the update advances time, swaps the halves at a chunk's end and requests the next chunk,
 * while the sound feed hands out pointers into those same halves. Teardown therefore stops voices
 * and reads before freeing memory.
 */
#include "xCutscene.h"

#include "iAnim.h"
#include "iFile.h"
#include "iModel.h"
#include "iConsole.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xRegion.h"
#include "xSndMgr.h"
#include "xpkrschema.h"
#include "xstransvc.h"

#include "RwEngine.h"

#include <cstdint>
#include <cstring>

#include "xCutsceneLocal.h"

namespace
{
xCutscene sActiveCutscene{};

// One table of contents: the asset bytes (big-endian, read field by field)
// and the headers found sound in it.
struct TocSlot
{
    // Points into the asset itself, just past its count word. Nothing is copied at setup, so the
    // asset must stay in memory for as long as cutscenes can be created from it.
    const u8* base;
    u32 size;
    u32 count;
};
TocSlot sTables[k_XCUTSCENE_MAX_TABLES];
u32 sNumTables = 0;

// One pointer table shared by successive cutscenes, sized at the end of setup for the largest data
// table found. Creation clears the entries that the new cutscene can use.
xCutsceneModelHack** sModelHack = nullptr;
u32 sModelHackCount = 0;

// The native copy of the active cutscene's header and tables (one block).
void* sNative = nullptr;

// Which of the two buffer halves holds a checked chunk in host order
// (whose animations have native records to release).
bool sPrepared[2] = {false, false};

// Maps a buffer pointer to its sPrepared slot. Play and Stream trade places during playback, so
// the flag goes by address and not by role.
u32 Half(const xCutscene* csn, const void* buffer)
{
    return buffer == csn->AlignBuf ? 0 : 1;
}

// Clearing the flag makes a second call for the same half do nothing, so the animation records of
// a chunk are released once, whether its half is refilled or the cutscene is destroyed.
void Unprepare(xCutscene* csn, xCutsceneTime* buffer)
{
    bool& p = sPrepared[Half(csn, buffer)];
    if (p)
    {
        xCutsceneChunkRelease(buffer);
        p = false;
    }
}

// Repeat-frame counter and last-frame flag of the time stepping.
s32 sRepeatFrames = 0;
bool sLastFrame = true;

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
u32 Rd32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

f32 RdF32(const u8* p)
{
    u32 v = Rd32(p);
    f32 f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Rounds up to whole 2048-byte sectors: 0 stays 0, 2048 stays 2048, and 4144 becomes 6144.
u32 Up2048(u32 n)
{
    return u32((u64(n) + 2047) & ~u64(2047));
}

// The size of a whole header with its arrays, or 0 when its counts do not
// fit its HeaderSize or the bytes that are left.
u32 CheckHeader(const u8* h, u32 left)
{
    // The fixed part must be present before any of its fields can be read. This also ends the walk
    // over a table whose count is larger than its contents.
    if (left < k_XCUTSCENE_INFO_SIZE)
    {
        return 0;
    }
    const u64 numData = Rd32(h + 8);
    const u64 numTime = Rd32(h + 12);
    const u64 headerSize = Rd32(h + 28);
    const u64 visSize = Rd32(h + 36);
    const u64 breakCount = Rd32(h + 40);
    // Summed in 64 bits because the counts are unchecked: 0x10000000 data entries of 16 bytes
    // would wrap to 0 in 32 bits. Chunk offsets have one entry more than there are chunks, to mark
    // the last one's end. With 2 data entries, 3 chunks, no visibility words and 1 break, the need
    // is 4144 + 32 + 16 + 8 = 4200 bytes.
    const u64 need = k_XCUTSCENE_INFO_SIZE + numData * 16 + (numTime + 1) * 4 + visSize * 4 + breakCount * 8;
    // At least one chunk is required, since playback computes NumTime - 1 as the last index. A
    // size that is a multiple of 4 keeps the next header on the same word alignment.
    if (numTime == 0 || headerSize < need || headerSize > left || (headerSize & 3) != 0)
    {
        return 0;
    }
    return u32(headerSize);
}

xCutscene* Active()
{
    return &sActiveCutscene;
}

void ReadDone(xCutscene* csn, bool ok);
} // namespace

// The observer is kept in the active record, which InitBegin, Create and Destroy reset as a whole.
// It has to be set after creation, or it is lost.
void xCutscene::NoseySet(XCSNNosey* nosey)
{
    sActiveCutscene.cb_nosey = nosey;
}

void xCutscene::NoseyClear()
{
    sActiveCutscene.cb_nosey = nullptr;
}

void xCutscene_InitBegin()
{
    if (sNative != nullptr)
    {
        RwFree(sNative);
        sNative = nullptr;
    }
    sActiveCutscene = xCutscene{};
    std::memset(sTables, 0, sizeof(sTables));
    sNumTables = 0;
    sModelHack = nullptr;
    sModelHackCount = 0;
    xCutsceneRenderInitBegin();
}

// Walks the headers by their own sizes and records how many passed. Later walks trust that count
// and do not check again, so a header must not be counted before CheckHeader accepts it.
void xCutscene_InitTOC(void* toc, u32 size)
{
    if (toc == nullptr)
    {
        return;
    }
    const u8* base = static_cast<const u8*>(toc);
    if (size < 4)
    {
        OSReport("Cutscene table of %u bytes is too small; not used\n", size);
        return;
    }
    const u32 count = Rd32(base);
    // Keep the headers up to the first that does not fit.
    u32 good = 0;
    u32 off = 4;
    while (good < count)
    {
        // An accepted length is never more than the bytes left, so off cannot pass size and the
        // subtraction cannot wrap.
        const u32 len = CheckHeader(base + off, size - off);
        if (len == 0)
        {
            OSReport("Cutscene table: header %u of %u is damaged; the rest is not used\n", good, count);
            break;
        }
        off += len;
        good++;
    }
    sTables[sNumTables].base = base + 4;
    sTables[sNumTables].size = size - 4;
    sTables[sNumTables].count = good;
    sNumTables++;
    if (sNumTables >= k_XCUTSCENE_MAX_TABLES)
    {
        OSReport("Cutscene table overflow - increase MAX_CUTSCENE_TABLES\n");
        sNumTables = k_XCUTSCENE_MAX_TABLES - 1;
    }
}

// Runs after the last table is in, because the shared pointer table needs the largest NumData over
// all counted headers. If that allocation fails, its count stays 0 and cutscenes run with a null
// ModelHack.
void xCutscene_InitEnd()
{
    if (sNumTables == 0)
    {
        return;
    }
    xCutsceneRenderInitEnd();
    u32 maxData = 0;
    for (u32 t = 0; t < sNumTables; t++)
    {
        const u8* h = sTables[t].base;
        for (u32 i = 0; i < sTables[t].count; i++)
        {
            const u32 n = Rd32(h + 8);
            maxData = n > maxData ? n : maxData;
            h += Rd32(h + 28);
        }
    }
    if (maxData != 0)
    {
        sModelHack = static_cast<xCutsceneModelHack**>(
            xMemAlloc(gActiveHeap, maxData * u32(sizeof(void*)), 0, 0, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
        sModelHackCount = sModelHack ? maxData : 0;
    }
    xCutsceneCameraCreate();
}

u32 xCutscene_TableCount()
{
    return sNumTables;
}

xCutscene* xCutscene_CurrentCutscene()
{
    return &sActiveCutscene;
}

// Returns the static record, or null if a cutscene already exists, the id is unknown or memory
// runs out. Info is set only after both allocations succeed, so a failed call leaves the slot free
// for another attempt.
xCutscene* xCutscene_Create(u32 id, u32 subtitles)
{
    xASSERTMSG(sActiveCutscene.Info == nullptr, "sActiveCutscene.Info == 0");
    if (sActiveCutscene.Info != nullptr)
    {
        return nullptr;
    }
    xCutscene* csn = &sActiveCutscene;
    *csn = xCutscene{};
    csn->PlaybackSpeed = 1.0f;
    for (u32 i = 0; i < 2; i++)
    {
        csn->SndHandle[i] = k_XCUTSCENE_NO_SOUND;
    }

    const u8* h = nullptr;
    // Tables are searched in the order they were added, and the first header with the id wins if
    // there are duplicates.
    for (u32 t = 0; t < sNumTables && h == nullptr; t++)
    {
        const u8* p = sTables[t].base;
        for (u32 i = 0; i < sTables[t].count; i++)
        {
            if (Rd32(p + 4) == id)
            {
                h = p;
                break;
            }
            p += Rd32(p + 28);
        }
    }
    if (h == nullptr)
    {
        return nullptr;
    }

    // The native header and tables: loaded objects and the loader's flags
    // live here, never in the asset.
    const u32 numData = Rd32(h + 8);
    const u32 numTime = Rd32(h + 12);
    const u32 visSize = Rd32(h + 36);
    const u32 breakCount = Rd32(h + 40);
    // One block holds the header, data table, offsets, visibility words and breaks, in that order,
    // so a single free releases them together. The data entries are sized by the native struct,
    // whose pointer may make it larger than the 16 bytes in the asset.
    const u64 nativeSize = sizeof(xCutsceneInfo) + u64(numData) * sizeof(xCutsceneData) + (u64(numTime) + 1) * 4 +
                           u64(visSize) * 4 + u64(breakCount) * sizeof(xCutsceneBreak) + 16;
    if (nativeSize > 0x7FFFFFFF)
    {
        return nullptr;
    }
    u8* nat = static_cast<u8*>(RwMalloc(u32(nativeSize)));
    if (nat == nullptr)
    {
        xFAIL("csn->RawBuf");
        return nullptr;
    }
    xCutsceneInfo* info = reinterpret_cast<xCutsceneInfo*>(nat);
    u32* infoWords = reinterpret_cast<u32*>(info);
    for (u32 w = 0; w < 12; w++)
    {
        infoWords[w] = Rd32(h + 4 * w);
    }
    for (u32 r = 0; r < k_XCUTSCENE_AUDIO_SLOTS; r++)
    {
        // The tracks follow the twelve leading words: 48 + 32 * 128 gives the 4144 bytes of the
        // fixed header.
        const u8* t = h + 48 + 128 * r;
        info->AudioTracks[r].uLeftSoundId = Rd32(t);
        info->AudioTracks[r].uRightSoundId = Rd32(t + 4);
        std::memcpy(info->AudioTracks[r].szLeftSound, t + 8, 60);
        std::memcpy(info->AudioTracks[r].szRightSound, t + 68, 60);
        // The names come from the asset as raw bytes, so the last byte is forced to zero to bound
        // any string use.
        info->AudioTracks[r].szLeftSound[59] = '\0';
        info->AudioTracks[r].szRightSound[59] = '\0';
    }
    xCutsceneData* data = reinterpret_cast<xCutsceneData*>(nat + sizeof(xCutsceneInfo));
    const u8* src = h + k_XCUTSCENE_INFO_SIZE;
    for (u32 i = 0; i < numData; i++, src += 16)
    {
        data[i].DataType = Rd32(src);
        data[i].AssetID = Rd32(src + 4);
        data[i].ChunkSize = Rd32(src + 8);
        data[i].DataPtr = nullptr;
    }
    u32* offs = reinterpret_cast<u32*>(data + numData);
    // Runs to numTime inclusive: chunk i spans offs[i] to offs[i + 1], so the last chunk needs the
    // extra entry.
    for (u32 i = 0; i <= numTime; i++, src += 4)
    {
        offs[i] = Rd32(src);
    }
    u32* vis = offs + numTime + 1;
    for (u32 i = 0; i < visSize; i++, src += 4)
    {
        vis[i] = Rd32(src);
    }
    xCutsceneBreak* breaks = reinterpret_cast<xCutsceneBreak*>(vis + visSize);
    for (u32 i = 0; i < breakCount; i++, src += 8)
    {
        breaks[i].Time = RdF32(src);
        breaks[i].Index = s32(Rd32(src + 4));
    }

    // The buffer holds both chunk halves, and every model item read whole
    // (whole sectors), whatever MaxModel says.
    // The odd half starts on a 64-byte boundary whatever the even
    // half's size (chunks are whole sectors on a good disc).
    // Each half holds at least a chunk head, which the loader marks and the
    // sound feed reads whatever the header's sizes say.
    const u64 head = sizeof(xCutsceneTime);
    // Rounding to 64 keeps the second half aligned. A MaxBufEven of 100 gives 128, and one of 0 is
    // first raised to the 16-byte chunk head and then gives 64.
    const u64 even = ((info->MaxBufEven > head ? u64(info->MaxBufEven) : head) + 63) & ~u64(63);
    const u64 odd = info->MaxBufOdd > head ? u64(info->MaxBufOdd) : head;
    u64 halves = even + odd;
    u64 size = halves > info->MaxModel ? halves : info->MaxModel;
    for (u32 i = 0; i < numData; i++)
    {
        const u64 item = Up2048(data[i].ChunkSize);
        size = item > size ? item : size;
    }
    // The 60 spare bytes cover the largest shift the alignment loop below can make, as it moves a
    // pointer that is a multiple of 4 up to the next 64-byte boundary. RawBuf keeps the original
    // address, which is the one to free.
    void* raw = size + 60 <= 0x7FFFFFFF ? RwMalloc(u32(size + 60)) : nullptr;
    xASSERTMSG(raw, "csn->RawBuf");
    if (raw == nullptr)
    {
        RwFree(nat);
        return nullptr;
    }
    sNative = nat;
    csn->RawBuf = raw;
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(raw);
    while ((a & 63) != 0)
    {
        a += 4;
    }
    csn->AlignBuf = reinterpret_cast<void*>(a);
    csn->BufEven = u32(even);
    csn->BufOdd = u32(odd);
    csn->BufSize = u32(size);

    csn->Info = info;
    csn->Data = data;
    csn->TimeChunkOffs = offs;
    csn->Visibility = vis;
    csn->BreakList = breaks;
    csn->Play = static_cast<xCutsceneTime*>(csn->AlignBuf);
    csn->Stream = reinterpret_cast<xCutsceneTime*>(static_cast<u8*>(csn->AlignBuf) + csn->BufEven);
    // Neither half holds a chunk yet: the sound feed, which may run before
    // the second half is first read, must not take the fresh memory for one.
    csn->Play->ChunkIndex = 0xFFFFFFFF;
    csn->Stream->ChunkIndex = 0xFFFFFFFF;
    csn->started = 0;
    csn->ModelHack = sModelHack;
    // The table may be shorter than this cutscene's data table, so the smaller count limits the
    // clear.
    if (sModelHack != nullptr)
    {
        std::memset(sModelHack, 0, sizeof(void*) * (numData < sModelHackCount ? numData : sModelHackCount));
    }
    csn->SubTitlesID = subtitles;
    sRepeatFrames = 0;
    sLastFrame = true;
    sPrepared[0] = sPrepared[1] = false;
    return csn;
}

u32 xCutscene_LoadStart(xCutscene* csn)
{
    xASSERTMSG(csn->Opened == 0, "csn->Opened == 0");
    if (iCSFileOpen(csn))
    {
        csn->Opened = 1;
        return 1;
    }
    return 0;
}

// Finds the file that holds the asset and leaves it positioned at the first streamed item, which
// starts on the sector after the header. A 4144-byte header takes up three sectors, so data begins
// 6144 bytes after the asset's start.
u32 iCSFileOpen(xCutscene* csn)
{
    PKRAssetTOCInfo ainfo{};
    if (!xSTGetAssetInfo(csn->Info->AssetID, &ainfo))
    {
        return 0;
    }
    xASSERTMSG(ainfo.plus_offset == 0, "ainfo.plus_offset == 0");
    const char* filename = xST_xAssetID_VEPFullPath(csn->Info->AssetID);
    xASSERTMSG(filename, "filename");
    if (filename == nullptr)
    {
        return 0;
    }
    if (iFileOpen(filename, IFILE_READ, &csn->File) != 0)
    {
        return 0;
    }
    const u64 pos = u64(ainfo.sector) * iFileGetSectorSize(XFILE_DRIVE_CDVD) + Up2048(csn->Info->HeaderSize);
    // The seek takes a signed 32-bit offset, so a larger position is refused and the file closed
    // again.
    if (pos > 0x7FFFFFFF)
    {
        iFileClose(&csn->File);
        return 0;
    }
    iFileSeek(&csn->File, s32(pos), 0);
    // An akey of -1 means that no read is outstanding; iCSFileAsyncRead refuses to start unless it
    // finds this value.
    csn->File.ps.akey = -1;
    return 1;
}

// Starts one read and returns; the result arrives through iCSAsyncReadCB. The caller sets
// PendingIsChunk first, because ReadDone uses it to decide whether the bytes must be checked as a
// time chunk.
void iCSFileAsyncRead(xCutscene* csn, void* buffer, u32 size)
{
    xASSERTMSG(size > 0, "%d bytes, %6.2fKB\n", s32(size), f64(size) / 1024.0);
    xASSERTMSG(csn->File.ps.akey == -1, "csn->File.ps.akey == -1");
    // Every read must fit the part of the buffer it goes into.
    const u8* end = static_cast<const u8*>(csn->AlignBuf) + csn->BufSize;
    if (size == 0 || static_cast<const u8*>(buffer) + size > end || csn->File.ps.akey != -1)
    {
        ReadDone(csn, false);
        return;
    }
    csn->Waiting = 1;
    u32* w = static_cast<u32*>(buffer);
    for (u32 i = 0; i < size / 4; i++)
    {
        w[i] = k_XCUTSCENE_UNREAD_FILL;
    }
    // Stored before the read is queued, because the callback compares the amount read with
    // PendingSize and ReadDone works on PendingBuf.
    csn->PendingBuf = buffer;
    csn->PendingSize = size;
    if (iFileReadAsync(&csn->File, buffer, size, iCSAsyncReadCB, 0) < 0)
    {
        // The file layer has no room: end the cutscene instead of waiting.
        ReadDone(csn, false);
    }
}

// Only moves the file position forward. No callback follows to clear Waiting, so the caller must
// either start a read next or clear the flag itself.
void iCSFileAsyncSkip(xCutscene* csn, u32 size)
{
    csn->Waiting = 1;
    iFileSeek(&csn->File, s32(size), 1);
}

void iCSAsyncReadCB(tag_xFile* file)
{
    xCutscene* csn = Active();
    s32 amt = 0;
    const IFILE_READSECTOR_STATUS st = iFileReadAsyncStatus(file->ps.akey, &amt);
    // A short read counts as a failure, even when the file layer reports it as done.
    const bool ok = st == IFILE_RDSTAT_DONE && u32(amt) >= csn->PendingSize;
    if (ok)
    {
        // Moves on by the amount read, so that the next read or skip, both relative to the current
        // position, starts at the following item.
        iFileSeek(file, amt, 1);
    }
    else
    {
        xFAIL("Cutscene stream read failed");
    }
    // A completion that comes when no cutscene exists, or for another file, must not touch the
    // record.
    if (csn->Info == nullptr || file != &csn->File)
    {
        return;
    }
    ReadDone(csn, ok);
}

void iCSFileClose(xCutscene* csn)
{
    iFileReadStop();
    if (csn->Opened)
    {
        iFileClose(&csn->File);
    }
    csn->Opened = 0;
}

namespace
{
// Common end of a read, good or bad. A chunk is converted to host order and its half marked
// prepared before Waiting is cleared, since a clear Waiting tells the update and the sound feed
// that Stream may be used.
void ReadDone(xCutscene* csn, bool ok)
{
    if (ok && csn->PendingIsChunk)
    {
        xCutsceneTime* t = static_cast<xCutsceneTime*>(csn->PendingBuf);
        ok = xCutsceneChunkPrepare(t, csn->PendingSize, csn->PendingChunk);
        sPrepared[Half(csn, t)] = ok;
        if (!ok)
        {
            OSReport("Cutscene 0x%08X: time chunk %u is damaged\n", csn->Info->AssetID, csn->PendingChunk);
        }
    }
    if (!ok)
    {
        // No unread or damaged data is ever parsed: the cutscene ends.
        csn->Failed = 1;
        if (csn->PendingIsChunk)
        {
            static_cast<xCutsceneTime*>(csn->PendingBuf)->ChunkIndex = 0xFFFFFFFF;
        }
    }
    csn->PendingIsChunk = 0;
    csn->Waiting = 0;
}

// Reads chunk `index` into `buffer`, which must be the half it belongs to.
void ReadChunk(xCutscene* csn, xCutsceneTime* buffer, u32 index)
{
    const u32 a = csn->TimeChunkOffs[index];
    const u32 b = csn->TimeChunkOffs[index + 1];
    // The sound feed must never take this buffer for the chunk it held, nor
    // a refused one for any chunk.
    Unprepare(csn, buffer);
    buffer->ChunkIndex = 0xFFFFFFFF;
    // Even chunks go to the first half and odd ones to the second. This matches the swapping:
    // chunk 0 is read into Play and 1 into Stream, and after the first swap the old Play half
    // receives chunk 2.
    const u32 half = (index & 1) ? csn->BufOdd : csn->BufEven;
    if (b <= a || b - a > half || b - a < sizeof(xCutsceneTime))
    {
        OSReport("Cutscene 0x%08X: time chunk %u does not fit its buffer\n", csn->Info->AssetID, index);
        csn->Failed = 1;
        return;
    }
    csn->PendingIsChunk = 1;
    csn->PendingChunk = index;
    iCSFileAsyncRead(csn, buffer, b - a);
}

// Copies a delta-morph model into its own allocation, in host order; null
// when it does not hold together.
void* LoadDeltaModel(const void* src, u32 size)
{
    void* p = RwMalloc(size ? size : 1);
    xASSERTMSG(p, "csn->Data[csn->DataLoading].DataPtr");
    if (p == nullptr)
    {
        return nullptr;
    }
    std::memcpy(p, src, size);
    if (!xCutsceneDeltaModelPrepare(p, size))
    {
        OSReport("Cutscene delta model of %u bytes is damaged; not used\n", size);
        RwFree(p);
        return nullptr;
    }
    return p;
}
} // namespace

// One polled step of loading, returning 1 once playback may begin. DataLoading holds the state: 0
// and up is the data entry in progress, -1 the first chunk and sound setup, -2 the request for
// chunk 1, and -3 the wait for the voices. GotData means that the read for the current state has
// been requested, so finding it set with Waiting clear means the bytes are there.
u32 iCSLoadStep(xCutscene* csn)
{
    xASSERTMSG(csn->Opened, "csn->Opened");
    if (csn->Waiting)
    {
        return 0;
    }
    if (csn->Failed)
    {
        // Ready at once: the first update ends the cutscene.
        csn->Ready = 1;
        return 1;
    }
    if (csn->DataLoading >= 0)
    {
        u32 skip = 0;
        const u32 n = csn->Info->NumData;
        while (u32(csn->DataLoading) < n)
        {
            xCutsceneData& d = csn->Data[csn->DataLoading];
            const u32 kind = d.DataType & XCSN_DATA_KIND_MASK;
            // Delta models are taken from the stream without a lookup. Other kinds use an asset
            // that is already loaded when there is one, and their streamed copy is passed over.
            void* found = kind == XCSN_DATA_DELTAMODEL ? nullptr : xSTFindAsset(d.AssetID);
            if (found != nullptr || d.ChunkSize == 0)
            {
                if (found == nullptr)
                {
                    OSReport("WARNING:  Model id 0x%08x missing!\n", d.AssetID);
                }
                d.DataPtr = found;
                // Skips add up over neighbouring entries and become one seek before the next read.
                // Items fill whole sectors, so a 3000-byte item moves the file by 4096.
                skip += Up2048(d.ChunkSize);
                csn->DataLoading++;
                continue;
            }
            if (skip > 0)
            {
                iCSFileAsyncSkip(csn, skip);
                skip = 0;
            }
            if (csn->GotData)
            {
                if (kind == XCSN_DATA_DELTAMODEL)
                {
                    d.DataPtr = LoadDeltaModel(csn->AlignBuf, d.ChunkSize);
                }
                else
                {
                    d.DataPtr = iModelFileNew(csn->AlignBuf, d.ChunkSize);
                }
                // Marks the object as owned by this cutscene. Destroy unloads only entries with
                // this flag, so assets found already loaded are left alone.
                d.DataType |= u32(XCSN_DATA_LOADED);
                if (d.DataPtr == nullptr)
                {
                    static bool once = false;
                    if (!once)
                    {
                        once = true;
                        OSReport("%s(%d) : (csn->Data[csn->DataLoading].DataPtr) in '%s'\n", __FILE_NAME__, __LINE__,
                                 __FUNCTION__);
                    }
                }
                csn->DataLoading++;
                csn->GotData = 0;
                // The model was read over the whole buffer and may have covered the head of the
                // second half, so that half is marked empty again.
                csn->Stream->ChunkIndex = 0xFFFFFFFF;
                continue;
            }
            csn->PendingIsChunk = 0;
            iCSFileAsyncRead(csn, csn->AlignBuf, Up2048(d.ChunkSize));
            csn->GotData = 1;
            return 0;
        }
        if (skip > 0)
        {
            iCSFileAsyncSkip(csn, skip);
            // The seek is done at once; nothing is read after it here.
            csn->Waiting = 0;
        }
        csn->DataLoading = -1;
    }
    if (csn->DataLoading == -1)
    {
        if (!csn->GotData)
        {
            ReadChunk(csn, csn->Play, 0);
            csn->GotData = 1;
            // A refused chunk sets Failed without any callback; calling again takes the branch
            // above that reports ready at once.
            return csn->Failed ? iCSLoadStep(csn) : 0;
        }
        // Sound setup scans the records of Play, so it has to wait until chunk 0 has arrived and
        // been converted.
        iCSSoundSetup(csn);
        if (csn->SndNumChannel != 0)
        {
            xSndMgrUpdate(0.0f);
            xCutsceneStartVoices(csn);
        }
        else
        {
            csn->SndHandle[0] = k_XCUTSCENE_NO_SOUND;
            csn->SndHandle[1] = k_XCUTSCENE_NO_SOUND;
        }
        csn->GotData = 0;
        csn->DataLoading = -2;
    }
    if (csn->DataLoading == -2)
    {
        if (csn->Info->NumTime > 1)
        {
            ReadChunk(csn, csn->Stream, 1);
        }
        csn->DataLoading = -3;
        if (csn->Failed)
        {
            return iCSLoadStep(csn);
        }
    }
    // Chunk 1 may still be in flight when this is first reached. If the voices are ready, or there
    // are none, loading finishes anyway, and the update copes with a late chunk by pausing.
    for (u32 i = 0; i < 2; i++)
    {
        if (csn->SndHandle[i] == k_XCUTSCENE_NO_SOUND)
        {
            break;
        }
        if (!xCutsceneVoiceReady(csn->SndHandle[i]))
        {
            return 0;
        }
    }
    csn->Ready = 1;
    return 1;
}

// Chooses the left and right sound ids. The current region's pair comes first, then the first
// region with a left id, and finally whatever the first chunk really carries.
void iCSSoundSetup(xCutscene* csn)
{
    const xRegion region = xSTGetLocalizationEnum();
    const xCutsceneAudioTrack* tracks = csn->Info->AudioTracks;
    if (s32(region) >= 0 && u32(region) < k_XCUTSCENE_AUDIO_SLOTS)
    {
        csn->SndAssetID[0] = tracks[region].uLeftSoundId;
        csn->SndAssetID[1] = tracks[region].uRightSoundId;
    }
    else
    {
        csn->SndAssetID[0] = 0;
        csn->SndAssetID[1] = 0;
    }
    csn->useDefaultTrack = 0;
    csn->useDefaultTrackID = 0;
    if (csn->SndAssetID[0] == 0 && csn->SndAssetID[1] == 0)
    {
        for (u32 r = 0; r < k_XCUTSCENE_NUM_REGIONS; r++)
        {
            if (tracks[r].uLeftSoundId != 0)
            {
                csn->SndAssetID[0] = tracks[r].uLeftSoundId;
                csn->SndAssetID[1] = tracks[r].uRightSoundId;
                csn->useDefaultTrack = 1;
                break;
            }
        }
    }
    xASSERTMSG(csn->SndNumChannel == 0, "csn->SndNumChannel == 0");
    csn->SndNumChannel = 0;
    for (u32 i = 0; i < 2; i++)
    {
        if (csn->SndAssetID[i] != 0xFFFFFFFF)
        {
            csn->SndNumChannel++;
        }
    }
    u32 first = 0;
    bool haveFirst = false;
    bool carries = false;
    xCutsceneRecordIter it(csn->Play);
    while (const xCutsceneRecord* r = it.Next())
    {
        if (r->Type == XCSN_REC_SOUND)
        {
            if (!haveFirst)
            {
                first = r->ID;
                haveFirst = true;
            }
            carries = carries || r->ID == csn->SndAssetID[0];
        }
    }
    // The chosen left sound has no record in the first chunk, so the first sound found there is
    // used instead. Its right partner comes from the track table, or is 0 if no region lists that
    // sound.
    if (!carries)
    {
        csn->SndAssetID[0] = first;
        csn->SndAssetID[1] = 0;
        for (u32 r = 0; r < k_XCUTSCENE_NUM_REGIONS; r++)
        {
            if (first != 0 && tracks[r].uLeftSoundId == first)
            {
                csn->SndAssetID[0] = tracks[r].uLeftSoundId;
                csn->SndAssetID[1] = tracks[r].uRightSoundId;
            }
        }
    }
}

// Gives a voice its next block as a pointer into a chunk half, not a copy, so the block lasts only
// until that half is refilled or freed. Null with a size of 0 means there is nothing to play.
void* iCSSoundGetData(u32 soundID, u32* size)
{
    if (size != nullptr)
    {
        *size = 0;
    }
    xCutscene* csn = Active();
    if (csn->Info == nullptr || csn->Play == nullptr)
    {
        return nullptr;
    }
    s32 channel = -1;
    for (u32 i = 0; i < 2; i++)
    {
        if (csn->SndAssetID[i] == 0xFFFFFFFF)
        {
            break;
        }
        if (csn->SndAssetID[i] == soundID)
        {
            channel = s32(i);
            break;
        }
    }
    if (channel < 0)
    {
        return nullptr;
    }
    const u32 r = csn->SndChannelReq[channel];
    xCutsceneTime* chunk;
    // Stream is used only when no read is in flight, as its head may be partly written until then.
    // With chunk 4 in Play and chunk 5 loaded, a request for 5 is served from Stream before the
    // swap. If neither half matches, the request is reset to the chunk in Play.
    if (!csn->Waiting && csn->Stream->ChunkIndex == r)
    {
        chunk = csn->Stream;
    }
    else
    {
        chunk = csn->Play;
        if (chunk->ChunkIndex != r)
        {
            csn->SndChannelReq[channel] = chunk->ChunkIndex;
        }
    }
    if (chunk->ChunkIndex == 0xFFFFFFFF)
    {
        return nullptr;
    }
    xCutsceneRecordIter it(chunk);
    while (const xCutsceneRecord* rec = it.Next())
    {
        if (rec->Type == XCSN_REC_SOUND && rec->ID == soundID)
        {
            u8* p = const_cast<u8*>(reinterpret_cast<const u8*>(rec + 1));
            u32 n = rec->Size;
            // Moves the start to a 32-byte boundary in steps of 16 and shortens the size to match:
            // data at an address ending in 0x10 with 4096 bytes becomes 0x20 with 4080.
            while ((reinterpret_cast<std::uintptr_t>(p) & 31) != 0 && n >= 16)
            {
                p += 16;
                n -= 16;
            }
            csn->SndChannelReq[channel]++;
            if (size != nullptr)
            {
                *size = n;
            }
            return p;
        }
    }
    OSReport("ERROR called cutscene streaming but no data at all!\n");
    return nullptr;
}

// Holds time back just before a break, so that a frame does not fall in the last thirtieth of a
// second ahead of it. With a break at 5.0, a time of 4.98 gives about 4.967, while 4.9 and 5.0 are
// returned unchanged. Only breaks with the given index count; the update passes -1 for the camera.
f32 xCutsceneConvertBreak(f32 time, const xCutsceneBreak* breaks, u32 count, s32 index)
{
    for (u32 i = 0; i < count; i++)
    {
        if (breaks[i].Index == index && breaks[i].Time > time && breaks[i].Time < time + 0.033333335f)
        {
            return breaks[i].Time - 0.033333335f;
        }
    }
    return time;
}

void xCutscene_SetSpeed(xCutscene* csn, f32 speed)
{
    // During a read stall the speed is held at 0, and requests to change it are dropped until the
    // stall ends.
    if (csn->BadReadPause)
    {
        return;
    }
    if (speed > 4.0f)
    {
        speed = 4.0f;
    }
    // Negative speeds also end up here and become 0, so the stored speed cannot run time
    // backwards.
    if (speed < 0.001f)
    {
        speed = 0.0f;
    }
    csn->PlaybackSpeed = speed;
}

// Advances one frame, returning 1 while the cutscene goes on and 0 when it has ended or failed.
u32 xCutscene_Update(xCutscene* csn, f32 dt)
{
    xASSERTMSG(csn, "csn");
    if (csn == nullptr || csn->Info == nullptr || csn->Failed)
    {
        return 0;
    }
    if (csn->Ready && !csn->started)
    {
        xCutsceneCameraStartPlayback(csn);
        // The first frame uses up this count instead of adding dt, so playback shows the starting
        // time before it moves on.
        sRepeatFrames = 1;
        sLastFrame = true;
    }
    if (!csn->SndStarted && csn->SndNumChannel != 0)
    {
        xCutsceneStartStereo(csn);
        csn->SndStarted = 1;
    }
    if (sRepeatFrames > 0)
    {
        sRepeatFrames--;
    }
    else
    {
        csn->Time += csn->PlaybackSpeed * dt;
    }
    if (xCutsceneSoakTesting() && csn->Time > 2.0f)
    {
        // Soak tests cut playback short: the current chunk is treated as the last one, and the
        // cutscene ends when that chunk does.
        csn->PlayIndex = csn->Info->NumTime - 1;
    }
    csn->CamTime = xCutsceneConvertBreak(csn->Time, csn->BreakList, csn->Info->BreakCount, -1);
    // The small tolerance keeps rounding from ending a chunk early. A stalled cutscene sits
    // exactly at EndTime and would return here, so the pause flag lets it through to the resume
    // check.
    if (csn->Time <= csn->Play->EndTime + 0.00001f && !csn->BadReadPause)
    {
        return 1;
    }
    if (csn->PlayIndex == csn->Info->NumTime - 1)
    {
        csn->Time = csn->Play->EndTime;
        // The final pose is held for one more frame: the first arrival here returns 1 and the next
        // returns 0.
        if (sLastFrame)
        {
            sLastFrame = false;
            return 1;
        }
        return 0;
    }
    if (csn->BadReadPause && !csn->Waiting)
    {
        // The flag must be cleared first, because xCutscene_SetSpeed ignores calls while it is
        // set. For the same reason the stall below sets the speed to 0 before raising the flag.
        csn->BadReadPause = 0;
        xCutscene_SetSpeed(csn, csn->BadReadSpeed);
    }
    // The camera is being held before a break, so the swap is put off until time reaches that
    // break.
    if (csn->CamTime != csn->Time)
    {
        return 1;
    }
    // The next chunk has not arrived. Time is pinned to the end of the current one and the speed
    // saved once, on the first stalled frame, so that later frames do not overwrite it with 0.
    if (csn->Waiting)
    {
        csn->Time = csn->Play->EndTime;
        csn->CamTime = xCutsceneConvertBreak(csn->Time, csn->BreakList, csn->Info->BreakCount, -1);
        if (!csn->BadReadPause)
        {
            csn->BadReadSpeed = csn->PlaybackSpeed;
            xCutscene_SetSpeed(csn, 0.0f);
            csn->BadReadPause = 1;
        }
        return 1;
    }
    // The halves trade roles without copying. Going from chunk 4 to 5, the half that held 4
    // becomes Stream and is refilled with 6, unless 5 is the last.
    xCutsceneTime* t = csn->Play;
    csn->Play = csn->Stream;
    csn->Stream = t;
    csn->PlayIndex++;
    if (csn->PlayIndex + 1 < csn->Info->NumTime)
    {
        ReadChunk(csn, csn->Stream, csn->PlayIndex + 1);
    }
    return 1;
}

// Works at any stage after creation, including halfway through loading, and does nothing when no
// cutscene exists. Voices stop first because they may still be playing from the chunk halves.
u32 xCutscene_Destroy(xCutscene* csn)
{
    if (csn == nullptr || csn->Info == nullptr)
    {
        return 1;
    }
    if (csn->started)
    {
        xCutsceneCameraStopPlayback(csn);
    }
    csn->Ready = 0;
    xCutsceneSetExternalCallback(false);
    // The voices start while the cutscene loads: a cutscene destroyed
    // before its first frame stops them too.
    xCutsceneStopVoice(csn->SndHandle[0]);
    xCutsceneStopVoice(csn->SndHandle[1]);
    csn->SndStarted = 0;
    xCutsceneSoundsOver();
    xSndMgrUpdate(0.0f);
    if (csn->Opened)
    {
        // Stops reading before the buffer is freed, so that no read can write into released
        // memory.
        iCSFileClose(csn);
    }
    for (u32 i = 0; i < csn->Info->NumData; i++)
    {
        xCutsceneData& d = csn->Data[i];
        if (!(d.DataType & u32(XCSN_DATA_LOADED)))
        {
            continue;
        }
        if (d.DataPtr == nullptr)
        {
            OSReport("CutSceneDestroy skipped unload model at idx %d\n", s32(i));
        }
        else if ((d.DataType & XCSN_DATA_KIND_MASK) == XCSN_DATA_DELTAMODEL)
        {
            RwFree(d.DataPtr);
        }
        else
        {
            iModelUnload(static_cast<RpAtomic*>(d.DataPtr));
        }
        d.DataPtr = nullptr;
        d.DataType &= ~u32(XCSN_DATA_FLAGS_MASK);
    }
    // Must come before RawBuf is freed, because the release works on the chunks inside it. The
    // native block goes later still, since Info and Data point into it.
    Unprepare(csn, csn->Play);
    Unprepare(csn, csn->Stream);
    RwFree(csn->RawBuf);
    if (sNative != nullptr)
    {
        RwFree(sNative);
        sNative = nullptr;
    }
    *csn = xCutscene{};
    return 1;
}
