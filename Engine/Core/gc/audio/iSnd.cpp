/*
 * Plays sounds through FMOD: it loads sound tables from files, gives manager voices FMOD channels
 * and keeps both in step. iSndInit opens the library, iSndInitSceneLoaded fills sinfoArray, and
 * iSndLookup finds a sound's record there. iSndPlay then takes one of three paths: bank samples
 * start at once, file streams wait in pTempStreams until iSndUpdate lands them, and callback
 * streams are fed by iSndExternalCB. A hardware voice's index in gSnd.voice equals its raw FMOD
 * channel, so a sound moves to another voice when FMOD picks another channel, and its handle is
 * redirected with it.
 */
#include "iSnd.h"

#include "DVD.h"
#include "FSOUND.h"
#include "OSSystem.h"
#include "iFile.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xCutscene.h"
#include "xDebug.h"
#include "xFile.h"
#include "xSndMgr.h"
#include "xpkrsvc.h"
#include "xstransvc.h"

#include <cmath>
#include <cstring>

namespace
{
// One loaded table. Its three arrays lie in s_blockPool and are not freed one by one; pFMusicMod
// belongs to FMOD and is given back by unloadSoundInfoAsset.
struct gcSoundInfoAsset
{
    u32 uSoundInfoID;
    u32 nOffsetFinalFSBEnd; // uSumFSBSize in the file
    u32 uSumFSBSize;
    FMUSIC_MODULE* pFMusicMod;
    u32* pFSBFileArray; // absolute file offsets of the banks
    iSndFileInfo* pWavInfoArray;
    sDSPADPCM* pCutsceneAudioHeaders;
    u16 nWavFiles;
    u16 nSounds;
    u16 nStreams;
    u8 nFSBFiles;
    u8 nCutsceneAudioHeaders;
    char path[IFILE_NAMELEN_MAX];
};

// Slots below sinfoArrayLoaded are in use. A table is loaded into the slot just past them and
// counted once it has succeeded, so a refused table's slot is simply filled again. Sound records
// name their table by this index.
gcSoundInfoAsset sinfoArray[MAX_SND_TABLES];
u32 sinfoArrayLoaded;

// The tables' blocks, emptied when the scene's tables go.
constexpr u32 k_BLOCK_POOL_BYTES = 256 * 1024;
alignas(32) u8 s_blockPool[k_BLOCK_POOL_BYTES];
// Bytes handed out so far, a multiple of 32. Blocks of a refused table stay taken until
// iSndSceneExit sets this back to 0.
u32 s_blockUsed;

alignas(32) u8 sSndStaticBuffer[ISND_STATIC_BUFFER_SIZE];
bool sOpen;
// Set when the first cave voice has set the reverb up, and cleared wherever the effect unit is
// shut down, so that the next such voice sets it up anew.
bool sReverbSetup;
bool sOldPauseState[k_XSNDMGR_NUM_CATEGORIES];
u32 gCurrSoundMemoryUsed;
u32 gHighwaterSoundMemoryUsed;

// File streams still opening, each the virtual voice that holds it.
xSndVoiceInfo* pTempStreams[ISND_MAX_TEMP_STREAMS];

// The feed slots of callback streams.
struct ExternalStreamInfo
{
    // Null marks a free slot.
    FSOUND_STREAM* stream;
    // Bytes of the current sound chunk still to be copied, starting at pData; 0 makes the next
    // fill ask for a new chunk.
    int bytesToConsume;
    // Starts at 1 and flips with each successful fill, so iSndExternalCB can act on every second
    // one.
    int frontBuffer;
    const u8* pData;
};
// Two slots mean at most two callback streams at a time; PlayExternalStream gives up a stream that
// gets none.
ExternalStreamInfo externStreamInfo[2];

ExternalStreamInfo* FeedSlot(FSOUND_STREAM* stream)
{
    // Without this test a null stream would match a free slot, whose stream is null too.
    if (!stream)
    {
        return nullptr;
    }
    for (ExternalStreamInfo& e : externStreamInfo)
    {
        if (e.stream == stream)
        {
            return &e;
        }
    }
    return nullptr;
}

// The leak check: ids of open streams.
u32 gChkStreams[10];
u32 sChkStreamsPos;

u32 BE32(const u8* p)
{
    // The file's numbers are big-endian. Building them from bytes gives the same value on any
    // host: 00 01 02 03 becomes 0x00010203.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}
u16 BE16(const u8* p)
{
    return u16((p[0] << 8) | p[1]);
}

void* BlockAlloc(u32 bytes)
{
    // A request for 40 bytes takes 64, which keeps each block on a 32-byte boundary. The room left
    // is found by subtraction, so the test cannot overflow as s_blockUsed plus the request might.
    const u32 rounded = (bytes + 31) & ~31u;
    if (rounded > k_BLOCK_POOL_BYTES - s_blockUsed)
    {
        return nullptr;
    }
    void* p = s_blockPool + s_blockUsed;
    s_blockUsed += rounded;
    return p;
}

const char* AssetName(const xSndVoiceInfo* v)
{
    return v ? xSTAssetNameOrID(v->assetID) : "";
}

bool VoiceIsStream(const xSndVoiceInfo* v)
{
    return (v->flags & xSnd_EXTERNAL) || iSndFileInfoIsStreamed(v->pSndFileInfo);
}

s32 VoiceIndex(const xSndVoiceInfo* v)
{
    // An index below XSND_HARDWARE_VOICES is a hardware voice; the ones above are virtual.
    return s32(v - gSnd.voice);
}

s32 PlayExternalStream(xSndVoiceInfo* v, u32 mode);
bool MapChannel(xSndVoiceInfo* v, s32 channel);

bool IsVirtualVoice(const xSndVoiceInfo* v)
{
    return v >= gSnd.voice + XSND_HARDWARE_VOICES && v < gSnd.voice + XSND_TOTAL_VOICES;
}

bool Refuse(const char* path, const char* why)
{
    DBprintf(DBML_WARN, "Sound table in %s refused: %s\n", path, why);
    return false;
}

bool Refuse(const char* path, u32 id, const char* why)
{
    DBprintf(DBML_WARN, "Sound table %08X in %s refused: %s\n", id, path, why);
    return false;
}

// Flags of a sound-info entry: bit 0 loops, bit 1 streamed.
constexpr u8 WAVINFO_FLAG_LOOP = 1;
constexpr u8 WAVINFO_FLAG_STREAMED = 2;

// A cutscene sound's ADPCM header that describes what its format allows:
// ADPCM (format 0), a loop flag of 0 or 1, a sample rate, nibbles that hold
// its samples (two frame-head nibbles and 14 samples a 16-nibble frame),
// addresses inside them and predictor indices into its 8 coefficient pairs.
const char* CutsceneHeaderFault(const sDSPADPCM& c)
{
    const FSOUND_GCADPCM_HDR& h = c.hdr;
    if (c.uAssetID == 0)
    {
        return "its sound id is 0";
    }
    if (h.format != 0 || h.loop_flag > 1)
    {
        return "its format or loop flag is not ADPCM's";
    }
    if (h.sample_rate == 0 || h.sample_rate > 96000)
    {
        return "its sample rate is out of range";
    }
    // The counts must agree both ways. 28 samples fill two frames, or 32 nibbles: 32 nibbles allow
    // up to 28 samples, and 28 samples allow up to 32 nibbles, so 29 samples in 32 nibbles are
    // refused. The 64-bit sums keep the rounding from wrapping.
    const u64 frames = (u64(h.num_adpcm_nibbles) + 15) / 16;
    if (h.num_samples == 0 || u64(h.num_samples) > frames * 14 ||
        u64(h.num_adpcm_nibbles) > (u64(h.num_samples) + 13) / 14 * 16)
    {
        return "its sample and nibble counts disagree";
    }
    if (h.sa > h.ea || h.ea >= h.num_adpcm_nibbles || h.ca > h.ea)
    {
        return "its addresses lie outside its nibbles";
    }
    // The predictor index sits above the low four bits, which hold the scale: 0x75 names pair 7
    // and passes, 0x85 names pair 8 and is refused.
    if ((h.pred_scale >> 4) >= 8 || (h.loop_pred_scale >> 4) >= 8)
    {
        return "its predictor is not one of its 8";
    }
    return nullptr;
}
} // namespace

bool iSndIsOpen()
{
    return sOpen;
}

void iSndInit()
{
    // The voices and slots are cleared before any step that can fail, so after a failed start they
    // hold no stale channel or stream.
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        v.ps.nChannel = -1;
        v.ps.pStream = nullptr;
    }
    for (xSndVoiceInfo*& t : pTempStreams)
    {
        t = nullptr;
    }
    for (ExternalStreamInfo& e : externStreamInfo)
    {
        e = {};
    }
    sOpen = false;
    iSystemARAMInit();
    if (FSOUND_GetVersion() < FSOUND_VERSION)
    {
        xprintf("Error : You are using the wrong LIB version!  You should be using FMOD %.02f\n", 3.74);
        return;
    }
    if (!FSOUND_SetAramBlock(iSystemARAMBasePtrForFMOD(), iSystemARAMSizeForFMOD()))
    {
        return;
    }
    FSOUND_SetMixer(4);
    xASSERTMSG((reinterpret_cast<std::uintptr_t>(sSndStaticBuffer) & 0x1F) == 0,
               "((U32)sSndStaticBuffer & 0x0000001F) == 0");
    FSOUND_SetMemorySystem(sSndStaticBuffer, s32(ISND_STATIC_BUFFER_SIZE), nullptr, nullptr, nullptr);
    // FMOD gets as many hardware channels as there are hardware voices, which lets a raw channel
    // number serve as an index into gSnd.voice. Like the memory and mixer settings above, this
    // must come before FSOUND_Init.
    FSOUND_SetMaxHardwareChannels(XSND_HARDWARE_VOICES);
    if (!FSOUND_Init(32000, 0, 0x100))
    {
        xprintf("Error!\n");
        return;
    }
    // Set once the library has started. After each earlier return it stays false, and the play,
    // volume and update code then leaves FMOD alone.
    sOpen = true;
    FSOUND_3D_SetRolloffFactor(0.0f);
    xSndSetMode(OSGetSoundMode() == OS_SOUND_MODE_MONO ? xSndMode_Mono : xSndMode_Stereo);
    sReverbSetup = false;
}

void iSndExit()
{
    FSOUND_Close();
    sOpen = false;
}

void iSndKill()
{
    xprintf("iSndKill: Stopping all sounds...\n");
    xSndMgrStopSounds(-3, false, true);
    // Streams still opening are closed as they land; the kit is given a
    // bounded number of updates for it.
    for (u32 n = 0; n < ISND_STOP_MAX_UPDATES && iSndOpeningStreams() > 0; n++)
    {
        iSndUpdate();
    }
    const s32 stillOpening = iSndOpeningStreams();
    if (stillOpening > 0)
    {
        xprintf("iSndKill: %d streams still opening after %u updates\n", stillOpening, ISND_STOP_MAX_UPDATES);
    }
    xprintf("iSndKill: Closing FMOD...\n");
    FSOUND_Close();
    sOpen = false;
    // Closing the library ended the opens it was still waiting for and took
    // their streams; their voices and slots must not name them any more.
    for (xSndVoiceInfo*& t : pTempStreams)
    {
        if (!t)
        {
            continue;
        }
        // The close is booked here because LandOpeningStreams, which would have done it, will not
        // see these streams again.
        DetectLeakStreamClose(t->sndUniqueID);
        // A stream stopped while opening has lost xSnd_ACTIVE in iSndCloseStream, which also dealt
        // with its handle, so the handle is not freed twice.
        if ((t->flags & xSnd_ACTIVE) && t->sndUniqueID != XSNDMGR_INVALID_SND_HANDLE)
        {
            xSndMgrFreeRef(t->sndUniqueID);
        }
        t->ps.pStream = nullptr;
        t->ps.nChannel = -1;
        t->flags = 0;
        t = nullptr;
    }
}

void iSndSuspend()
{
    for (short c = 0; c < k_XSNDMGR_NUM_CATEGORIES; c++)
    {
        // The state must be taken before the pause below, which would make every category look
        // paused. iSndResume uses it to wake just the categories that were running, so one the
        // game had paused itself stays paused.
        sOldPauseState[c] = xSndMgrIsPaused(c);
    }
    xSndMgrPauseSounds(-3, true, true);
    xSndMgrUpdate(0.0f);
}

void iSndResume()
{
    for (short c = 0; c < k_XSNDMGR_NUM_CATEGORIES; c++)
    {
        if (!sOldPauseState[c])
        {
            xSndMgrPauseSounds(c, false, true);
        }
    }
}

void iSndSuspendCD(u32)
{
}

void iSndSetMode(xSndMode mode)
{
    if (!sOpen)
    {
        return;
    }
    switch (mode)
    {
    case xSndMode_Mono:
        FSOUND_SetSpeakerMode(2);
        break;
    case xSndMode_Dolby:
        FSOUND_SetSpeakerMode(7);
        break;
    default:
        FSOUND_SetSpeakerMode(4);
        break;
    }
}

void iSndSetEnvironmentalEffect(int effect)
{
    // Just the switch to no effect is handled here, by silencing the sends of all channels. The
    // cave effect is applied voice by voice in iSndPlayDone.
    if (effect == xSndEffect_NONE && sOpen)
    {
        FSOUND_AUXFX_SetLevels(FSOUND_ALL, 0, 0);
    }
}

// A full stop (a scene reset) shuts the reverb unit down; the next voice
// in the cave sets it up again.
void iSndShutdownEffect()
{
    if (sOpen)
    {
        FSOUND_AUXFX_ShutdownEffect(0);
    }
    sReverbSetup = false;
}

// ---- tables -----------------------------------------------------------------------

u32 iSndTablesLoaded()
{
    return sinfoArrayLoaded;
}

u32 iSndTableId(u32 slot)
{
    // The loader refuses a table whose id is 0, so 0 can stand for an empty slot.
    return slot < sinfoArrayLoaded ? sinfoArray[slot].uSoundInfoID : 0;
}

void iSndInitSceneLoaded()
{
    const u32 type = xFourCC("SNDI");
    const s32 n = xSTAssetCountByType(type);
    xASSERT(n <= s32(MAX_SND_TABLES) && sinfoArrayLoaded + u32(n) <= MAX_SND_TABLES);
    for (s32 i = 0; i < n; i++)
    {
        PKRAssetTOCInfo toc = {};
        if (!xSTGetAssetInfoByType(type, i, &toc))
        {
            continue;
        }
        bool dup = false;
        // An asset whose id is already loaded is skipped, so calling this again for the same scene
        // does not load its tables twice.
        for (u32 s = 0; s < sinfoArrayLoaded; s++)
        {
            dup = dup || sinfoArray[s].uSoundInfoID == toc.aid;
        }
        if (dup)
        {
            continue;
        }
        if (sinfoArrayLoaded >= MAX_SND_TABLES)
        {
            xprintf("Sound table %08X: all %u table slots in use, not loaded\n", toc.aid, MAX_SND_TABLES);
            continue;
        }
        if (loadSoundInfoAsset(sinfoArrayLoaded, toc))
        {
            sinfoArrayLoaded++;
        }
    }
}

bool loadSoundInfoAsset(u32 slot, PKRAssetTOCInfo& toc)
{
    const char* path = xST_xAssetID_VEPFullPath(toc.aid);
    xASSERT(path != nullptr);
    if (!path)
    {
        return false;
    }
    // The table's place in the package is its sector times the sector size plus an offset: with
    // 2048-byte sectors, sector 10 and offset 64 give byte 20544.
    const bool ok =
        iSndLoadSoundInfoFile(slot, path, toc.sector * iFileGetSectorSize(XFILE_DRIVE_CDVD) + toc.plus_offset);
    // A table is told apart from the others by its id, its asset's id.
    gcSoundInfoAsset& t = sinfoArray[slot];
    // The asset's id wins, because the duplicate test in iSndInitSceneLoaded compares asset ids
    // with the stored ones.
    if (ok && t.uSoundInfoID != toc.aid)
    {
        DBprintf(DBML_WARN, "Sound table %08X in %s: its id is %08X, not its asset's; taken as %08X\n", toc.aid, path,
                 t.uSoundInfoID, toc.aid);
        t.uSoundInfoID = toc.aid;
    }
    return ok;
}

// Reads one table at byte h: a 32-byte header, then uSumFSBSize bytes of banks, then a block of
// bank offsets, sound records and cutscene headers. Each count and offset is checked before it is
// used, and a bad one refuses the whole table. The caller must raise sinfoArrayLoaded itself after
// a true result.
bool iSndLoadSoundInfoFile(u32 slot, const char* path, u32 h)
{
    if (slot >= MAX_SND_TABLES)
    {
        return false;
    }
    gcSoundInfoAsset& t = sinfoArray[slot];
    std::memset(&t, 0, sizeof(t));
    // The slot was just zeroed and the copy stops one byte short, so the path stays terminated
    // even when it is cut. PlayFileStream opens streams by this path later.
    std::strncpy(t.path, path, sizeof(t.path) - 1);

    tag_xFile file = {};
    if (iFileOpen(path, IFILE_READ, &file) != 0)
    {
        return Refuse(path, "the file does not open");
    }
    const u32 fileSize = iFileGetSize(&file);
    u8 head[32];
    // The sum is taken in 64 bits so that a position near the top of the 32-bit range cannot wrap
    // and look as if it were inside the file.
    if (u64(h) + 32 > fileSize || iFileSeek(&file, s32(h), 0) < 0 || iFileRead(&file, head, 32) != 32)
    {
        iFileClose(&file);
        return Refuse(path, "its header lies outside the file");
    }
    t.uSoundInfoID = BE32(head + 0);
    t.uSumFSBSize = BE32(head + 4);
    t.nWavFiles = BE16(head + 24);
    t.nSounds = BE16(head + 26);
    t.nStreams = BE16(head + 28);
    t.nFSBFiles = head[30];
    t.nCutsceneAudioHeaders = head[31];
    xASSERTMSG(t.uSoundInfoID != 0, "uSoundInfoID != 0");

    // A bank offset takes 4 bytes, a sound 8 and a cutscene header 100. Two banks, ten sounds and
    // one header make 8 + 80 + 100 = 188 bytes, rounded up to 192.
    const u32 raw = u32(t.nFSBFiles) * 4 + u32(t.nWavFiles) * 8 + u32(t.nCutsceneAudioHeaders) * 100;
    const u32 length = (raw + 31) & ~31u;
    const u64 blockAt = u64(h) + 32 + t.uSumFSBSize;
    if (t.uSoundInfoID == 0)
    {
        iFileClose(&file);
        return Refuse(path, "its id is 0");
    }
    if (blockAt + raw > fileSize)
    {
        iFileClose(&file);
        return Refuse(path, t.uSoundInfoID, "its counts run past the end of the file");
    }
    if (t.nSounds != 0 && t.nFSBFiles == 0)
    {
        iFileClose(&file);
        return Refuse(path, t.uSoundInfoID, "it has sounds but no bank");
    }
    // The block as read (whole 32-byte units where the file has them).
    u8* block = static_cast<u8*>(BlockAlloc(length ? length : 32));
    if (!block)
    {
        iFileClose(&file);
        return Refuse(path, t.uSoundInfoID, "no room for its block");
    }
    // Clearing first matters when the file ends before the rounded length: then just the raw bytes
    // are read and the rest of the block stays zero.
    std::memset(block, 0, length ? length : 32);
    const u32 readLen = blockAt + length <= fileSize ? length : raw;
    if (readLen && (iFileSeek(&file, s32(blockAt), 0) < 0 || iFileRead(&file, block, readLen) != readLen))
    {
        iFileClose(&file);
        return Refuse(path, t.uSoundInfoID, "its block could not be read");
    }
    // The file is closed from here on, so the refusals below just return.
    iFileClose(&file);

    // Native records, each in its own part of the pool.
    t.pFSBFileArray = t.nFSBFiles ? static_cast<u32*>(BlockAlloc(u32(t.nFSBFiles) * 4)) : nullptr;
    t.pWavInfoArray = t.nWavFiles ? static_cast<iSndFileInfo*>(BlockAlloc(u32(t.nWavFiles) * 8)) : nullptr;
    t.pCutsceneAudioHeaders =
        t.nCutsceneAudioHeaders ? static_cast<sDSPADPCM*>(BlockAlloc(u32(t.nCutsceneAudioHeaders) * sizeof(sDSPADPCM)))
                                : nullptr;
    if ((t.nFSBFiles && !t.pFSBFileArray) || (t.nWavFiles && !t.pWavInfoArray) ||
        (t.nCutsceneAudioHeaders && !t.pCutsceneAudioHeaders))
    {
        return Refuse(path, t.uSoundInfoID, "no room for its records");
    }
    const u8* p = block;
    u32 prev = 0;
    u32 streamed = 0;
    for (u32 i = 0; i < t.nFSBFiles; i++, p += 4)
    {
        const u32 off = BE32(p);
        // Offsets may repeat but not go back, since a bank's length is taken as the next bank's
        // offset minus its own.
        if (off > t.uSumFSBSize || off < prev)
        {
            return Refuse(path, t.uSoundInfoID, "a bank offset lies outside the bank data");
        }
        prev = off;
        // Stored as an absolute file position: offset 0x100 in a table at 0x800 becomes 0x100 +
        // 0x800 + 32 = 0x920.
        t.pFSBFileArray[i] = off + h + 32;
    }
    for (u32 i = 0; i < t.nWavFiles; i++, p += 8)
    {
        iSndFileInfo& w = t.pWavInfoArray[i];
        w.uAssetID = BE32(p);
        w.uFlags = p[4];
        w.uAudioSampleIndex = p[5];
        w.uFSBIndex = p[6];
        w.uSoundInfoIndex = u8(slot);
        // Ids must rise strictly, because iSndLookup searches them by halving.
        if (i > 0 && w.uAssetID <= t.pWavInfoArray[i - 1].uAssetID)
        {
            return Refuse(path, t.uSoundInfoID, "its sounds are not sorted by id, or one repeats");
        }
        if ((w.uFlags & ~(WAVINFO_FLAG_LOOP | WAVINFO_FLAG_STREAMED)) != 0)
        {
            return Refuse(path, t.uSoundInfoID, "a sound has flags the format does not have");
        }
        // A streamed sound must name a bank in this table, since its data is opened through
        // pFSBFileArray.
        if ((w.uFlags & WAVINFO_FLAG_STREAMED) != 0 && w.uFSBIndex >= t.nFSBFiles)
        {
            return Refuse(path, t.uSoundInfoID, "a streamed sound names a bank it does not have");
        }
        streamed += (w.uFlags & WAVINFO_FLAG_STREAMED) != 0;
    }
    // Its counts say whether it has memory-resident and streamed sounds.
    if ((t.nSounds != 0) != (streamed < t.nWavFiles) || (t.nStreams != 0) != (streamed != 0))
    {
        return Refuse(path, t.uSoundInfoID, "its sound counts do not match its sounds");
    }
    // p carries on from the last sound record. Each 100-byte record holds the ADPCM fields in its
    // first 74 bytes and the sound's id at byte 96.
    for (u32 i = 0; i < t.nCutsceneAudioHeaders; i++, p += 100)
    {
        sDSPADPCM& c = t.pCutsceneAudioHeaders[i];
        std::memset(&c, 0, sizeof(c));
        c.hdr.num_samples = BE32(p);
        c.hdr.num_adpcm_nibbles = BE32(p + 4);
        c.hdr.sample_rate = BE32(p + 8);
        c.hdr.loop_flag = BE16(p + 12);
        c.hdr.format = BE16(p + 14);
        c.hdr.sa = BE32(p + 16);
        c.hdr.ea = BE32(p + 20);
        c.hdr.ca = BE32(p + 24);
        for (u32 k = 0; k < 16; k++)
        {
            c.hdr.coef[k] = s16(BE16(p + 28 + k * 2));
        }
        c.hdr.gain = BE16(p + 60);
        c.hdr.pred_scale = BE16(p + 62);
        c.hdr.yn1 = s16(BE16(p + 64));
        c.hdr.yn2 = s16(BE16(p + 66));
        c.hdr.loop_pred_scale = BE16(p + 68);
        c.hdr.loop_yn1 = s16(BE16(p + 70));
        c.hdr.loop_yn2 = s16(BE16(p + 72));
        c.uAssetID = BE32(p + 96);
        if (const char* fault = CutsceneHeaderFault(c))
        {
            // Not found by its sound, so its cutscene plays without it.
            DBprintf(DBML_WARN, "Sound table %08X in %s: cutscene sound %08X left out: %s\n", t.uSoundInfoID, path,
                     c.uAssetID, fault);
            c.uAssetID = 0;
        }
    }

    bool ok = true;
    if (t.nSounds != 0)
    {
        // Memory-resident sounds live in bank 0, which ends where bank 1 starts, or at the end of
        // the bank data when it is the sole bank. With bank 0 at 1000 and bank 1 at 5000, 4000
        // bytes are loaded.
        const u32 first = t.pFSBFileArray[0];
        const u32 end = t.nFSBFiles >= 2 ? t.pFSBFileArray[1] : h + 32 + t.uSumFSBSize;
        const u32 bankLen = end - first;
        xprintf("%s static file size %f\n", path, f64(bankLen) / 1024.0);
        // With sound closed no bank is loaded, so a table with memory-resident sounds fails, while
        // one with streams alone still loads.
        t.pFMusicMod = sOpen ? FMUSIC_LoadSongEx(path, s32(first), s32(bankLen), 0x03000000, nullptr, 0) : nullptr;
        if (!t.pFMusicMod)
        {
            DBprintf(DBML_WARN, "failed static music load in %s\n", path);
            ok = false;
        }
        else
        {
            s32 state = FMUSIC_GetOpenState(t.pFMusicMod);
            u32 polls = 0;
            // The bank opens in the background, so its state is polled until it changes or the
            // limit is reached.
            while (state == FSOUND_OPEN_LOADING && polls < ISND_BANK_LOAD_MAX_POLLS)
            {
                // A poll of the drive lets the bank's read land. The wait
                // neither waits for retraces nor runs the disc-error check
                // here: both would move the scene set-up's timeline.
                DVDGetDriveStatus();
                polls++;
                state = FMUSIC_GetOpenState(t.pFMusicMod);
            }
            if (state == FSOUND_OPEN_READY)
            {
                xprintf("soundbank in %s loaded!\n", path);
            }
            else if (state == FSOUND_OPEN_LOADING)
            {
                // A bank that never lands fails its table rather than
                // holding the scene's start for ever.
                DBprintf(DBML_WARN, "soundbank in %s still loading after %u retraces, failed!\n", path, polls);
                ok = false;
            }
            else if (state == FSOUND_OPEN_INVALID)
            {
                DBprintf(DBML_WARN, "soundbank in %s invalid handle\n", path);
                ok = false;
            }
            else if (state == FSOUND_OPEN_FAILED)
            {
                DBprintf(DBML_WARN, "soundbank in %s failed!\n", path);
                ok = false;
            }
            if (!ok)
            {
                // The module is freed and its pointer cleared, so a failed table keeps no bank for
                // iSndPlay or a later unload to use.
                FMUSIC_FreeSong(t.pFMusicMod);
                t.pFMusicMod = nullptr;
            }
        }
    }
    if (ok && t.pFMusicMod && FMUSIC_GetOpenState(t.pFMusicMod) == 0)
    {
        const s32 samples = FMUSIC_GetNumSamples(t.pFMusicMod);
        for (u32 i = 0; i < t.nWavFiles; i++)
        {
            const iSndFileInfo& w = t.pWavInfoArray[i];
            // A bad sample number gives a warning but keeps the table, because the other sounds
            // are still usable; iSndPlay tests the number again and refuses that one sound.
            if ((w.uFlags & WAVINFO_FLAG_STREAMED) == 0 && s32(w.uAudioSampleIndex) >= samples)
            {
                DBprintf(DBML_WARN,
                         "Sound table %08X in %s: sound %08X names sample %u of a bank of %d; it does not play\n",
                         t.uSoundInfoID, path, w.uAssetID, u32(w.uAudioSampleIndex), samples);
            }
        }
    }
    // The end of the last bank as an absolute file position. PlayFileStream uses it as that bank's
    // end, as no next offset exists.
    t.nOffsetFinalFSBEnd = t.uSumFSBSize + h + 32;
    if (t.nStreams != 0 && sOpen)
    {
        FSOUND_Stream_SetBufferSize(1000);
    }
    return ok;
}

bool iSndAddSoundInfoFile(const char* path, u32 position)
{
    if (sinfoArrayLoaded >= MAX_SND_TABLES)
    {
        xprintf("Sound table in %s: all %u table slots in use, not loaded\n", path, MAX_SND_TABLES);
        return false;
    }
    const u32 slot = sinfoArrayLoaded;
    const bool ok = iSndLoadSoundInfoFile(slot, path, position);
    // The table's id is known after its header has been read, so a duplicate shows up here, once
    // loaded. Its bank is freed and the slot stays uncounted; the pool space it took comes back at
    // iSndSceneExit.
    for (u32 s = 0; s < slot; s++)
    {
        if (sinfoArray[s].uSoundInfoID == sinfoArray[slot].uSoundInfoID)
        {
            unloadSoundInfoAsset(slot);
            return false;
        }
    }
    if (ok)
    {
        sinfoArrayLoaded++;
    }
    return ok;
}

bool unloadSoundInfoAsset(u32 slot)
{
    if (slot >= MAX_SND_TABLES)
    {
        return false;
    }
    gcSoundInfoAsset& t = sinfoArray[slot];
    // A table without memory-resident sounds has no bank to free, which counts as success. For the
    // others, false means that no bank was there or that FMOD did not free it.
    if (t.nSounds == 0)
    {
        return true;
    }
    bool ok = false;
    if (t.pFMusicMod)
    {
        ok = FMUSIC_FreeSong(t.pFMusicMod);
        xprintf("soundbank %d unloaded!\n", s32(slot));
    }
    t.pFMusicMod = nullptr;
    return ok;
}

void iSndSceneExit()
{
    // The banks are freed before the count is cleared, since the loop runs over that count.
    for (u32 s = 0; s < sinfoArrayLoaded; s++)
    {
        unloadSoundInfoAsset(s);
    }
    sinfoArrayLoaded = 0;
    // The next scene's tables will overwrite the records, so a voice must not use a pSndFileInfo
    // from these tables after this point.
    s_blockUsed = 0;
    xSndMgrSetEffect(xSndEffect_NONE);
    if (sOpen)
    {
        FSOUND_AUXFX_ShutdownEffect(0);
    }
    sReverbSetup = false;
}

const iSndFileInfo* iSndLookup(u32 soundId)
{
    for (u32 s = 0; s < sinfoArrayLoaded; s++)
    {
        const gcSoundInfoAsset& t = sinfoArray[s];
        u32 lo = 0;
        u32 hi = t.nWavFiles;
        // The range runs from lo up to but not including hi. Looking for 30 among 10, 20, 30: mid
        // is 1, 20 is too small, lo becomes 2, and mid 2 finds it. An empty table skips the loop.
        // If two tables hold the id, the earlier slot wins.
        while (lo < hi)
        {
            const u32 mid = (lo + hi) / 2;
            const u32 id = t.pWavInfoArray[mid].uAssetID;
            if (id == soundId)
            {
                return &t.pWavInfoArray[mid];
            }
            if (id < soundId)
            {
                lo = mid + 1;
            }
            else
            {
                hi = mid;
            }
        }
    }
    return nullptr;
}

const sDSPADPCM* iSndFindCutsceneHeader(u32 soundId)
{
    for (u32 s = 0; s < sinfoArrayLoaded; s++)
    {
        const gcSoundInfoAsset& t = sinfoArray[s];
        // A plain scan, because the loader does not ask for these headers to be in order of id.
        for (u32 i = 0; i < t.nCutsceneAudioHeaders; i++)
        {
            if (t.pCutsceneAudioHeaders[i].uAssetID == soundId)
            {
                return &t.pCutsceneAudioHeaders[i];
            }
        }
    }
    return nullptr;
}

// ---- voices -----------------------------------------------------------------------

bool iSndGetFreeStreamInfo(u32 priority)
{
    // Streams are counted over the hardware and the virtual voices, so those still opening count
    // too. At four streams the new one needs a strictly higher priority than the lowest: with 10,
    // 20, 20 and 30 in use, a request at 10 is refused and one at 11 stops the first.
    s32 count = 0;
    xSndVoiceInfo* lowest = nullptr;
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if (v.flags & xSnd_STREAM)
        {
            count++;
            if (!lowest || v.priority < lowest->priority)
            {
                lowest = &v;
            }
        }
    }
    if (count < 4)
    {
        return true;
    }
    if (lowest && lowest->priority < priority)
    {
        iSndStop(lowest, true);
        return true;
    }
    return false;
}

xSndVoiceInfo* iSndGetFreeVoiceInfo(u32 priority, s32 flags)
{
    if ((u32(flags) & xSnd_STREAM) && !iSndGetFreeStreamInfo(priority))
    {
        return nullptr;
    }
    xSndVoiceInfo* chosen = nullptr;
    xSndVoiceInfo* lowest = nullptr;
    // The first voice without flags is taken. The lowest priority is noted on the way for the case
    // that none is free; among equals the first one found is kept.
    for (s32 i = 0; i < XSND_HARDWARE_VOICES && !chosen; i++)
    {
        xSndVoiceInfo& v = gSnd.voice[i];
        if (v.flags == 0)
        {
            chosen = &v;
        }
        else if (!lowest || v.priority < lowest->priority)
        {
            lowest = &v;
        }
    }
    if (!chosen)
    {
        xprintf("Voices are maxed. Channel %d : priority %d vs. PRI %d\n", VoiceIndex(lowest), lowest->priority,
                s32(priority));
        // Unlike the stream limit above, an equal priority is enough to go on here: a request at
        // 20 may take a voice at 20, one at 19 may not.
        if (priority < lowest->priority)
        {
            return nullptr;
        }
        chosen = lowest;
    }
    if (chosen->ps.nChannel != -1 && sOpen)
    {
        const u32 loop = FSOUND_GetLoopMode(chosen->ps.nChannel);
        // A looping sound or a stream does not end by itself, so it is stopped to free the voice.
        // A one-shot is left alone and tested below.
        if ((loop != 0 && loop != FSOUND_LOOP_OFF) || VoiceIsStream(chosen))
        {
            xprintf("Emergency stop on voice %d (%s)\n", VoiceIndex(chosen), AssetName(chosen));
            iSndStop(chosen, true);
        }
        if (chosen->ps.nChannel != -1 && FSOUND_IsPlaying(chosen->ps.nChannel))
        {
            // A playing one-shot is never cut off for another sound.
            return nullptr;
        }
    }
    // Whatever channel number is left belongs to a finished sound. PlayFileStream asserts that the
    // voice it gets has none.
    chosen->ps.nChannel = -1;
    return chosen;
}

// ---- streams ----------------------------------------------------------------------

u32 gNumStreamsOpened;
u32 gNumStreamsClosed;

void DetectLeakStreamOpen(u32 id, const char* name)
{
    xprintf("Created stream %d name = %s\n", s32(id), name ? name : "");
    gNumStreamsOpened++;
    // The search starts behind the last id stored and goes round once. With ten streams already
    // listed the new id is not recorded, though it is still counted.
    for (u32 n = 0; n < 10; n++)
    {
        const u32 i = (sChkStreamsPos + n) % 10;
        if (gChkStreams[i] == 0)
        {
            gChkStreams[i] = id;
            sChkStreamsPos = (i + 1) % 10;
            return;
        }
    }
}

void DetectLeakStreamClose(u32 id)
{
    gNumStreamsClosed++;
    for (u32& c : gChkStreams)
    {
        if (c == id)
        {
            c = 0;
        }
    }
    // The ids still listed are printed while the two counts differ, which is the normal state as
    // long as other streams are open.
    if (gNumStreamsOpened != gNumStreamsClosed)
    {
        xprintf("still open: ");
        for (u32 c : gChkStreams)
        {
            if (c != 0)
            {
                xprintf("%d ", s32(c));
            }
        }
    }
}

bool initBytesToConsume(FSOUND_STREAM* stream)
{
    for (ExternalStreamInfo& e : externStreamInfo)
    {
        if (!e.stream)
        {
            // A front buffer of 1 makes the very first fill set the ADPCM loop context.
            e = {stream, 0, 1, nullptr};
            return true;
        }
    }
    return false;
}

bool releaseBytesToConsume(FSOUND_STREAM* stream)
{
    ExternalStreamInfo* e = FeedSlot(stream);
    if (!e)
    {
        return false;
    }
    *e = {};
    return true;
}

int getBytesToConsume(FSOUND_STREAM* stream)
{
    const ExternalStreamInfo* e = FeedSlot(stream);
    // -1 tells a stream without a feed slot from one whose chunk is used up, which gives 0.
    return e ? e->bytesToConsume : -1;
}

int getFrontBuffer(FSOUND_STREAM* stream)
{
    const ExternalStreamInfo* e = FeedSlot(stream);
    return e ? e->frontBuffer : -1;
}

const u8* getDataPtr(FSOUND_STREAM* stream)
{
    const ExternalStreamInfo* e = FeedSlot(stream);
    return e ? e->pData : nullptr;
}

bool setBytesToConsume(FSOUND_STREAM* stream, int bytes)
{
    ExternalStreamInfo* e = FeedSlot(stream);
    if (e)
    {
        e->bytesToConsume = bytes;
    }
    return e != nullptr;
}

bool setFrontBuffer(FSOUND_STREAM* stream, int parity)
{
    ExternalStreamInfo* e = FeedSlot(stream);
    if (e)
    {
        e->frontBuffer = parity;
    }
    return e != nullptr;
}

bool setDataPtr(FSOUND_STREAM* stream, const u8* data)
{
    ExternalStreamInfo* e = FeedSlot(stream);
    if (e)
    {
        e->pData = data;
    }
    return e != nullptr;
}

void iSndSetExternalCallback(void*)
{
}

// Fills FMOD's buffer for a callback stream; the sound's id travels in userdata. One fill draws on
// one chunk. With 20000 bytes and a buffer of 16384, the first fill leaves 3616; the second copies
// those and pads 12768 bytes with zeros, and the third asks for the next chunk. It returns false
// when there is no slot, no usable buffer or no data.
bool iSndExternalCB(FSOUND_STREAM* stream, void* buffer, int length, void* userdata)
{
    const u32 soundId = u32(reinterpret_cast<std::uintptr_t>(userdata));
    xASSERT(soundId != 0);
    ExternalStreamInfo* e = FeedSlot(stream);
    if (!e || !buffer || length <= 0)
    {
        return false;
    }
    int bytes = e->bytesToConsume;
    const int parity = e->frontBuffer;
    const u8* data = e->pData;
    if (bytes <= 0)
    {
        u32 size = 0;
        data = static_cast<const u8*>(iCSSoundGetData(soundId, &size));
        // A chunk is at most what its record holds; a size that does not
        // fit an int is no chunk at all.
        bytes = (data && size <= 0x7FFFFFFFu) ? int(size) : 0;
    }
    u8* out = static_cast<u8*>(buffer);
    if (bytes < length)
    {
        if (bytes == 0)
        {
            return false;
        }
        xASSERT(data != nullptr);
        std::memcpy(out, data, size_t(bytes));
        std::memset(out + bytes, 0, size_t(length - bytes));
        data = nullptr;
        bytes = 0;
    }
    else
    {
        std::memcpy(out, data, size_t(length));
        data += length;
        bytes -= length;
    }
    e->bytesToConsume = bytes;
    // Set on the first, third, fifth fill and so on, as the parity flips below. A fill that fails
    // returns earlier and so does not flip it.
    if (parity == 1)
    {
        FSOUND_GC_Stream_SetGCADPCMLoopContext(stream);
    }
    e->frontBuffer = parity ^ 1;
    e->pData = data;
    return true;
}

s32 iSndOpeningStreams()
{
    s32 n = 0;
    for (xSndVoiceInfo* t : pTempStreams)
    {
        n += t != nullptr;
    }
    return n;
}

// Closes a voice's stream or stops its plain channel, then empties the voice. A stream that is
// still opening is the exception: it is marked as stopped and left for LandOpeningStreams. Pass
// freeRef as false when the caller still needs the handle, as PlayExternalStream does when a start
// fails.
void iSndCloseStream(s32 voiceIndex, bool freeRef)
{
    if (voiceIndex < 0 || voiceIndex >= XSND_TOTAL_VOICES)
    {
        return;
    }
    xSndVoiceInfo& v = gSnd.voice[voiceIndex];
    const xSndHandle h = v.sndUniqueID;
    FSOUND_STREAM* stream = v.ps.pStream;
    if ((v.flags & xSnd_EXTERNAL) && stream)
    {
        // The feed slot goes before the stream is closed, so a fill that comes in meanwhile finds
        // no slot and copies nothing.
        const bool released = releaseBytesToConsume(stream);
        xASSERT(released);
        (void)released;
    }
    if (stream && sOpen)
    {
        const s32 state = FSOUND_Stream_GetOpenState(stream);
        if (state == FSOUND_OPEN_LOADING)
        {
            xprintf("Couldn't close stream %d, still opening\n", s32(h));
            // The stream is closed when it lands; the sound is stopped as
            // far as its callers go, so that it never lands to play.
            if (v.flags & xSnd_ACTIVE)
            {
                v.flags &= ~xSnd_ACTIVE;
                if (freeRef && h != XSNDMGR_INVALID_SND_HANDLE)
                {
                    xSndMgrFreeRef(h);
                }
            }
            // The voice keeps its stream pointer, its other flags and its place in pTempStreams,
            // because LandOpeningStreams needs them to close the stream later.
            return;
        }
        if (state < 0)
        {
            xprintf("Closing broken stream %d? name = %s\n", s32(h), AssetName(&v));
        }
        xprintf("Closing stream %d ", s32(h));
        DetectLeakStreamClose(h);
        xprintf("\n");
        iTRCDisk::SetInFModLockingCode(true);
        const bool closed = FSOUND_Stream_Close(stream);
        iTRCDisk::SetInFModLockingCode(false);
        xASSERT(closed);
        (void)closed;
    }
    else if (v.ps.nChannel != -1 && sOpen)
    {
        FSOUND_StopSound(v.ps.nChannel);
    }
    v.ps.pStream = nullptr;
    v.ps.nChannel = -1;
    v.flags = 0;
    if (freeRef && h != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrFreeRef(h);
    }
    // A stream that failed to open may be closed through here too, so its opening slot must let go
    // of the voice.
    for (xSndVoiceInfo*& t : pTempStreams)
    {
        if (t == &v)
        {
            t = nullptr;
        }
    }
}

namespace
{
// Lands the file streams that finished opening on hardware voices.
void LandOpeningStreams()
{
    for (s32 slot = 0; slot < ISND_MAX_TEMP_STREAMS; slot++)
    {
        xSndVoiceInfo* virt = pTempStreams[slot];
        if (!virt)
        {
            continue;
        }
        FSOUND_STREAM* stream = virt->ps.pStream;
        s32 state = FSOUND_Stream_GetOpenState(stream);
        // A stream that reports ready but has no mode bits is handled as a failed open.
        if (state == FSOUND_OPEN_READY && FSOUND_Stream_GetMode(stream) == 0)
        {
            state = FSOUND_OPEN_FAILED;
        }
        if (state == FSOUND_OPEN_LOADING)
        {
            continue;
        }
        const xSndHandle h = virt->sndUniqueID;
        if (state < 0)
        {
            // A failed open still has a stream to close, and iSndCloseStream frees the handle as
            // well. An invalid one is not passed to it, so here its handle is freed directly.
            if (state != FSOUND_OPEN_INVALID)
            {
                iSndCloseStream(s32(virt - gSnd.voice), true);
            }
            else if ((virt->flags & xSnd_ACTIVE) && h != XSNDMGR_INVALID_SND_HANDLE)
            {
                xSndMgrFreeRef(h);
            }
            // iSndCloseStream normally empties the voice and the slot itself. This covers the
            // cases where it did not, such as an invalid stream.
            if (pTempStreams[slot] == virt)
            {
                virt->flags = 0;
                virt->ps.pStream = nullptr;
            }
            pTempStreams[slot] = nullptr;
            continue;
        }
        xASSERTMSG(state == 0, "nOpenState == 0");
        bool landed = false;
        // A voice that lost xSnd_ACTIVE was stopped while it opened; it skips the start and is
        // closed below.
        if (virt->flags & xSnd_ACTIVE)
        {
            // The stream starts paused so that its volume, pitch and position are set before
            // anything is heard; iSndPlayDone lets it run.
            const s32 channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, true);
            const s32 raw = channel != -1 ? FSOUND_GetSubChannel(channel, 0) : -1;
            if (raw > -1 && raw < XSND_HARDWARE_VOICES)
            {
                xprintf("pTempStream[%d] %d landed at chn:%d\n", slot, s32(h), raw);
                xSndVoiceInfo& hw = gSnd.voice[raw];
                // The whole voice moves to the hardware voice of the same number as the raw
                // channel, and the handle follows: on raw channel 5 it ends up in gSnd.voice[5],
                // and callers keep the handle they had.
                hw = *virt;
                hw.ps.nChannel = channel;
                xSndMgrUpdateRef(h, u32(raw));
                iSndSetVol(&hw, hw.vol);
                iSndPlayDone(&hw);
                landed = true;
            }
        }
        if (!landed)
        {
            xprintf("Closing pTempStream[%d] %d ", slot, s32(h));
            DetectLeakStreamClose(h);
            xprintf("\n");
            iTRCDisk::SetInFModLockingCode(true);
            const bool closed = FSOUND_Stream_Close(stream);
            iTRCDisk::SetInFModLockingCode(false);
            xASSERT(closed);
            (void)closed;
            virt->ps.pStream = nullptr;
            if ((virt->flags & xSnd_ACTIVE) && h != XSNDMGR_INVALID_SND_HANDLE)
            {
                xSndMgrFreeRef(h);
            }
        }
        // The virtual voice is emptied in both cases. After a landing the stream belongs to the
        // hardware voice, so its pointer is dropped here without closing it.
        virt->ps.nChannel = -1;
        virt->flags = 0;
        virt->ps.pStream = nullptr;
        pTempStreams[slot] = nullptr;
    }
}

u32 LoopModeBits(const xSndVoiceInfo* v)
{
    // Either the sound's record or the voice's own flag is enough to make it loop.
    const bool loops = iSndFileInfoLoops(v->pSndFileInfo) || (v->flags & xSnd_LOOPSTREAM);
    return (loops ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF) | ((v->flags & xSnd_CALC3D) ? FSOUND_HW3D : FSOUND_2D);
}

// A file stream opens in a virtual voice and lands at a later update.
bool PlayFileStream(xSndVoiceInfo* v)
{
    const iSndFileInfo* info = v->pSndFileInfo;
    if (!info || info->uSoundInfoIndex >= sinfoArrayLoaded)
    {
        return false;
    }
    const gcSoundInfoAsset& t = sinfoArray[info->uSoundInfoIndex];
    xASSERTMSG(info->uFSBIndex < t.nFSBFiles, "pSndInfo->uFSBIndex < pSoundBankInfo->nFSBFiles");
    if (info->uFSBIndex >= t.nFSBFiles)
    {
        return false;
    }
    // A free opening slot is needed before anything is opened: a stream
    // that is still opening could not be closed again.
    s32 slot = 0;
    while (slot < ISND_MAX_TEMP_STREAMS && pTempStreams[slot])
    {
        slot++;
    }
    if (slot == ISND_MAX_TEMP_STREAMS)
    {
        xprintf("Unable to save stream pointer, out of streams\n");
        return false;
    }
    // The sound waits in a virtual voice while its file opens, so no hardware voice is tied up in
    // the meantime.
    xSndVoiceInfo* virt = xSndMgr_GetFreeVirtualVoiceInfo(v->priority, s32(v->flags), true);
    if (!IsVirtualVoice(virt))
    {
        xprintf("failed to find free voice, need to fix!!!\n");
        return false;
    }
    // Non-blocking, so the call returns before the file is open. A true result from this function
    // therefore means that the sound is opening, not that it is heard.
    const u32 mode = FSOUND_STREAMED | FSOUND_NONBLOCKING | LoopModeBits(v);
    const u32 offset = t.pFSBFileArray[info->uFSBIndex];
    const u32 end =
        u32(info->uFSBIndex) + 1 < t.nFSBFiles ? t.pFSBFileArray[info->uFSBIndex + 1] : t.nOffsetFinalFSBEnd;
    // The bank runs to the next bank's offset, or to the end of the bank data for the last one.
    // With banks at 1000 and 5000 and an end of 9000, both are 4000 bytes. An empty bank opens
    // nothing.
    FSOUND_STREAM* stream = end > offset ? FSOUND_Stream_Open(t.path, mode, s32(offset), s32(end - offset)) : nullptr;
    if (!stream)
    {
        xprintf("iSndPlay: FSOUND_Stream_Open failed, name = %s\n", AssetName(v));
        return false;
    }
    DetectLeakStreamOpen(v->sndUniqueID, AssetName(v));
    xASSERT(v->ps.nChannel == -1);
    *virt = *v;
    virt->ps.pStream = stream;
    virt->ps.nChannel = -1;
    // The handle is pointed at the virtual voice before the caller's voice is emptied, so it keeps
    // naming a live voice.
    xSndMgrUpdateRef(virt->sndUniqueID, u32(virt - gSnd.voice));
    v->flags = 0;
    v->ps.pStream = nullptr;
    pTempStreams[slot] = virt;
    iSndSetVol(virt, virt->vol);
    return true;
}
} // namespace

void iSndStop(xSndVoiceInfo* v, bool freeRef)
{
    xASSERT(v != nullptr);
    if (!v)
    {
        return;
    }
    // Streams take their own path, because one that is still opening cannot be closed yet and
    // needs its slots released.
    if (VoiceIsStream(v) || (v->flags & xSnd_STREAM))
    {
        iSndCloseStream(VoiceIndex(v), freeRef);
        return;
    }
    const xSndHandle h = v->sndUniqueID;
    if (v->ps.nChannel != -1 && sOpen)
    {
        FSOUND_StopSound(v->ps.nChannel);
    }
    v->ps.nChannel = -1;
    v->flags = 0;
    if (freeRef && h != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrFreeRef(h);
    }
}

void iSndPause(xSndVoiceInfo* v, u32 pause)
{
    if (v && v->ps.nChannel != -1 && sOpen)
    {
        FSOUND_SetPaused(v->ps.nChannel, pause != 0);
    }
}

s32 iSndVolFromX(f32 x)
{
    // Clamped first, then cut towards zero: 0.5 gives 127, 1.0 and anything above give 255.
    x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    return s32(255.0f * x);
}

f32 xSndFreqFromXPitch(f32 semitones, u32 baseFrequency)
{
    // Twelve semitones double the frequency: from 32000, +12 gives 64000 and -12 gives 16000.
    return f32(baseFrequency) * std::pow(2.0f, semitones / 12.0f);
}

void iSndSetVol(xSndVoiceInfo* v, f32 vol)
{
    if (!v || v->ps.nChannel == -1 || !sOpen)
    {
        return;
    }
    // The voice's own volume is multiplied by its category's mixer volume. iSndUpdate calls this
    // for each playing voice, so a mixer change reaches sounds already running.
    const f32 x = vol * xSndMixerGetOutputVolume(v->category);
    if (v->flags & xSnd_PANRIGHT)
    {
        FSOUND_SetPan(v->ps.nChannel, 255);
    }
    else if (v->flags & xSnd_PANLEFT)
    {
        FSOUND_SetPan(v->ps.nChannel, 0);
    }
    FSOUND_SetVolume(v->ps.nChannel, iSndVolFromX(x));
}

void iSndSetPitch(xSndVoiceInfo* v, f32 semitones)
{
    if (!v || v->ps.nChannel == -1 || !sOpen)
    {
        return;
    }
    FSOUND_SAMPLE* sample = FSOUND_GetCurrentSample(v->ps.nChannel);
    xASSERT(sample != nullptr);
    s32 freq = 0;
    // The pitch is worked out from the sample's default frequency, not the channel's present one,
    // so repeated calls do not add up. The Doppler factor comes on top.
    if (!sample || !FSOUND_Sample_GetDefaults(sample, &freq, nullptr, nullptr, nullptr))
    {
        return;
    }
    FSOUND_SetFrequency(v->ps.nChannel, s32(xSndFreqFromXPitch(semitones, u32(freq)) * v->dopplerFreqCoef));
}

bool iSndIsReady(xSndHandle)
{
    return true;
}

void iSndStartStereo(xSndHandle, xSndHandle)
{
}

// Finishes a start: it needs a channel that is still paused and already stored in the voice, sets
// priority, effects, pitch and position, and unpauses last.
bool iSndPlayDone(xSndVoiceInfo* v)
{
    const s32 ch = v->ps.nChannel;
    xASSERT(FSOUND_GetSubChannel(ch, 0) > -1);
    FSOUND_SetPriority(ch, v->priority);
    FSOUND_AUXFX_SetLevels(ch, 0, 0);
    iSndSetPitch(v, v->xpitch);
    if (v->flags & xSnd_CALC3D)
    {
        if (FSOUND_GetNumSubChannels(ch) >= 2)
        {
            xprintf("%s is stereo?!? Invalid 3d sound\n", AssetName(v));
        }
        FSOUND_3D_SetMinMaxDistance(ch, v->innerRadius, v->outerRadius);
        // x is negated here, in iSndUpdate and for the listener alike. The three must agree, or
        // sounds would come from the wrong side.
        const f32 pos[3] = {-v->actualPos.x, v->actualPos.y, v->actualPos.z};
        FSOUND_3D_SetAttributes(ch, pos, nullptr);
    }
    // In the cave every voice that takes effects sends to the reverb, not
    // only the one that sets the unit up: the echo is the room's.
    if (xSndMgrGetEffect() == xSndEffect_CAVE && (v->flags & xSnd_EFFECTS))
    {
        FSOUND_AUXFX_SetLevels(ch, 255, 0);
        if (!sReverbSetup)
        {
            // When the set-up reports failure the flag stays false, and the next voice with
            // effects tries again.
            sReverbSetup = gSnd.sndMode == xSndMode_Dolby
                               ? FSOUND_AUXFX_SetReverbHiDpl2(1.5f, 0.008f, 0.0f, 1.0f, 0.04f)
                               : FSOUND_AUXFX_SetReverbHi(0, 1.5f, 0.008f, 0.0f, 1.0f, 0.0f, 0.04f);
        }
    }
    // A voice whose category or own flag is paused keeps its channel paused; it is ready but
    // silent.
    if (!xSndMgrIsPaused(v->category) && !(v->flags & xSnd_PAUSED))
    {
        FSOUND_SetPaused(ch, false);
    }
    return true;
}

bool iSndPlay(xSndVoiceInfo* v)
{
    if (!v || !sOpen)
    {
        return false;
    }
    const iSndFileInfo* info = v->pSndFileInfo;
    const u32 mode = LoopModeBits(v);
    // Callback streams are excluded first, since their format comes from a cutscene header and not
    // from a sound record.
    if (!(v->flags & xSnd_EXTERNAL) && iSndFileInfoIsStreamed(info))
    {
        return PlayFileStream(v);
    }
    s32 channel = -1;
    if (v->flags & xSnd_EXTERNAL)
    {
        channel = PlayExternalStream(v, mode);
        if (channel == -1)
        {
            return false;
        }
        return MapChannel(v, channel);
    }
    if (!info || info->uSoundInfoIndex >= sinfoArrayLoaded)
    {
        return false;
    }
    const gcSoundInfoAsset& t = sinfoArray[info->uSoundInfoIndex];
    // The bank must have finished loading before its sample count or samples are asked for.
    if (!t.pFMusicMod || FMUSIC_GetOpenState(t.pFMusicMod) != FSOUND_OPEN_READY)
    {
        DBprintf(DBML_WARN, "Sound %08X: its table's bank is not loaded\n", info->uAssetID);
        return false;
    }
    if (s32(info->uAudioSampleIndex) >= FMUSIC_GetNumSamples(t.pFMusicMod))
    {
        DBprintf(DBML_WARN, "Sound %08X: sample %u is not in its bank (%d samples)\n", info->uAssetID,
                 u32(info->uAudioSampleIndex), FMUSIC_GetNumSamples(t.pFMusicMod));
        return false;
    }
    FSOUND_SAMPLE* sample = FMUSIC_GetSample(t.pFMusicMod, info->uAudioSampleIndex);
    if (!sample)
    {
        return false;
    }
    // The loop and 3D mode are set on the bank's sample, which other plays of the same sound
    // share, so they are set again before each start.
    FSOUND_Sample_SetMode(sample, mode);
    channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    if (channel == -1)
    {
        return false;
    }
    return MapChannel(v, channel);
}

namespace
{
// A cutscene stream fed through the fill callback; its format is the
// ADPCM header of its sound id. The kit channel, or -1.
s32 PlayExternalStream(xSndVoiceInfo* v, u32 mode)
{
    // Without a usable header the stream has no sample rate or coefficients. The loader sets a
    // faulty header's id to 0, so its sound ends here.
    const sDSPADPCM* header = iSndFindCutsceneHeader(v->assetID);
    if (!header)
    {
        return -1;
    }
    const u32 rate = header->hdr.sample_rate;
    FSOUND_STREAM* stream = rate > 0 && rate <= 0x7FFFFFFFu
                                ? FSOUND_Stream_Create(iSndExternalCB, 0x4000, FSOUND_STREAMED | mode | FSOUND_GCADPCM,
                                                       s32(rate), reinterpret_cast<void*>(std::uintptr_t(v->assetID)))
                                : nullptr;
    if (!stream)
    {
        xprintf("Failed to create stream %d name = %s\n", s32(v->sndUniqueID), AssetName(v));
        return -1;
    }
    DetectLeakStreamOpen(v->sndUniqueID, AssetName(v));
    // Stored before the steps that can fail, because iSndCloseStream finds the stream through the
    // voice.
    v->ps.pStream = stream;
    if (!initBytesToConsume(stream))
    {
        xprintf("Failed to create stream %d name = %s: no feed slot\n", s32(v->sndUniqueID), AssetName(v));
        iSndCloseStream(VoiceIndex(v), false);
        return -1;
    }
    FSOUND_SAMPLE* sample = FSOUND_Stream_GetSample(stream);
    xASSERT(sample != nullptr);
    if (!sample)
    {
        iSndCloseStream(VoiceIndex(v), false);
        return -1;
    }
    FSOUND_GCADPCMINFO info;
    // One block copy that begins at the coefficients and runs on into the fields behind them. It
    // relies on FSOUND_GCADPCMINFO having the same layout as the header from coef onwards.
    std::memcpy(&info, &header->hdr.coef, sizeof(info));
    FSOUND_GC_Sample_SetGCADPCMInfo(sample, &info);
    const s32 channel = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, true);
    if (channel == -1)
    {
        iSndCloseStream(VoiceIndex(v), false);
        return -1;
    }
    return channel;
}

// Keeps voice index and raw channel equal. If FMOD gave the channel of another voice, the sound
// there is moved or dropped first, then this one is copied over it, its handle redirected and the
// old voice emptied. The caller's pointer may name an empty voice afterwards.
bool MapChannel(xSndVoiceInfo* v, s32 channel)
{
    v->ps.nChannel = channel;

    const s32 raw = FSOUND_GetSubChannel(channel, 0);
    xASSERT(raw > -1);
    if (raw < 0)
    {
        FSOUND_StopSound(channel);
        v->ps.nChannel = -1;
        return false;
    }
    xSndVoiceInfo* target = &gSnd.voice[raw];
    if (target != v)
    {
        // The kit chose another channel than the manager's voice: the
        // sound moves to the voice of that raw channel.
        bool raised = false;
        u8 savedPriority = v->priority;
        // The old sound must be dealt with before the copy below, which overwrites its handle and
        // flags.
        if (target->flags & xSnd_ACTIVE)
        {
            xprintf("stolen voice detected %s(%d)\n", AssetName(target), raw);
            if (!target->pSndFileInfo && (target->flags & xSnd_EXTERNAL))
            {
                xprintf("Dropping an external stream, this is bad.\n");
                iSndCloseStream(raw, true);
            }
            else if (VoiceIsStream(target))
            {
                xprintf("Please try not to drop streams, it's bad.\n");
                iSndCloseStream(raw, true);
            }
            else if (iSndFileInfoLoops(target->pSndFileInfo))
            {
                // The new sound holds the top priority while the manager looks for a place for the
                // old one. The copy below takes the raised value along, so it is put back on the
                // target and not on v.
                v->priority = 255;
                raised = true;
                target->ps.nChannel = -1; // its channel is the new sound's now
                // True means that the old sound was not moved to a virtual voice, so its voice is
                // emptied and its handle freed.
                if (xSndMgr_SetInaudible(target))
                {
                    const xSndHandle h = target->sndUniqueID;
                    target->flags = 0;
                    xSndMgrFreeRef(h);
                }
            }
            else
            {
                xprintf("dropped a voice chnl %s (%d)\n", AssetName(target), raw);
                const xSndHandle h = target->sndUniqueID;
                target->flags = 0;
                target->ps.nChannel = -1;
                xSndMgrFreeRef(h);
            }
        }
        *target = *v;
        xSndMgrUpdateRef(target->sndUniqueID, u32(raw));
        // Emptied without stopping the channel, which now belongs to the target voice.
        v->flags = 0;
        v->ps.nChannel = -1;
        if (raised)
        {
            target->priority = savedPriority;
        }
    }
    iSndSetVol(target, target->vol);
    return iSndPlayDone(target);
}
} // namespace

void iSndUpdate()
{
    if (sOpen)
    {
        // Runs first, so a stream that lands in this update already gets its volume and position
        // in the loop below.
        LandOpeningStreams();
    }
    bool dialog = false;
    for (s32 i = 0; i < XSND_HARDWARE_VOICES; i++)
    {
        xSndVoiceInfo& v = gSnd.voice[i];
        if (!(v.flags & xSnd_ACTIVE) || (v.flags & xSnd_PAUSED))
        {
            continue;
        }
        if (!sOpen || v.ps.nChannel == -1)
        {
            continue;
        }
        const bool playing = FSOUND_IsPlaying(v.ps.nChannel);
        const bool paused = FSOUND_GetPaused(v.ps.nChannel);
        // Neither playing nor paused means that FMOD has ended the sound or taken its channel.
        // Streams are closed, looping sounds go back to waiting, and one-shots free their handle.
        if (!playing && !paused)
        {
            if (VoiceIsStream(&v))
            {
                iSndCloseStream(i, true);
            }
            else if (iSndFileInfoLoops(v.pSndFileInfo))
            {
                // The kit gave its channel away: the sound waits in a
                // virtual voice for a channel.
                v.ps.nChannel = -1;
                const xSndHandle h = v.sndUniqueID;
                // Moved sounds keep their handle, as it now names the virtual voice; the others
                // give it up.
                const bool moved = !xSndMgr_SetInaudible(&v);
                v.flags = 0;
                if (!moved)
                {
                    xSndMgrFreeRef(h);
                }
            }
            else
            {
                const xSndHandle h = v.sndUniqueID;
                v.ps.nChannel = -1;
                v.flags = 0;
                xSndMgrFreeRef(h);
            }
            continue;
        }
        if (v.flags & xSnd_CALC3D)
        {
            const f32 pos[3] = {-v.actualPos.x, v.actualPos.y, v.actualPos.z};
            FSOUND_3D_SetAttributes(v.ps.nChannel, pos, nullptr);
            if (v.flags & xSnd_DOPPLER)
            {
                iSndSetPitch(&v, v.xpitch);
            }
        }
        // Reached by voices that still have a channel, so a dialog that ended in this pass no
        // longer counts as playing.
        iSndSetVol(&v, v.vol);
        dialog = dialog || v.category == xSndCat_DIALOG || v.category == xSndCat_DIALOG_3D;
    }
    // Reported even with sound closed, as false, since the loop then skips each voice.
    xSndMgrSetDialogPlaying(dialog);
    if (!sOpen)
    {
        return;
    }
    const f32 pos[3] = {-gSnd.pos.x, gSnd.pos.y, gSnd.pos.z};
    FSOUND_3D_Listener_SetAttributes(pos, nullptr, -gSnd.at.x, gSnd.at.y, gSnd.at.z, -gSnd.up.x, gSnd.up.y, gSnd.up.z);
    // Comes after the voices and the listener have been set, so FMOD works with this frame's
    // positions.
    FSOUND_Update();
    FSOUND_GetMemoryStats(&gCurrSoundMemoryUsed, &gHighwaterSoundMemoryUsed);
    xASSERTMSG(gHighwaterSoundMemoryUsed < ISND_STATIC_BUFFER_SIZE, "Sound memory limit exceeded");
}
