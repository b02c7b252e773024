// The sound kit's banks, loaded into ARAM from a file range without
// blocking, and their samples.

#include "FSOUNDInternal.h"
#include "FSOUNDKitLocal.h"
#include "OSReport.h"
#include "OSSched.h"

#include <cstdint>
#include <cstring>
#include <new>

using namespace fsound_kit;

namespace fsound_kit
{
namespace
{
// Loads a bank through a chain of asynchronous disc reads and gives out its samples.
// FMUSIC_LoadSongEx opens the file, checks the range and starts the first read; BankRead passes
// the bytes that arrive to BankTake, which gathers the table and copies sample data to ARAM, and
// then BankNextRead asks for the next piece. The module's state ties this chain to the caller, who
// polls FMUSIC_GetOpenState until it stops reporting loading. Samples live in an array the bank
// owns, so pointers to them end with FMUSIC_FreeSong, which stops the channels playing them first.
FMUSIC_MODULE* AsBank(FMUSIC_MODULE* m)
{
    return m && m->magic == kBankMagic ? m : nullptr;
}

void BankFail(FMUSIC_MODULE* m, const char* reason)
{
    OSReportError("FMUSIC_LoadSongEx: damaged sound bank (%s)\n", reason);
    m->state = FSOUND_OPEN_FAILED;
}

void BankRead(s32 result, DVDFileInfo* fi);

// Requests the piece at readAt, or marks the bank ready and closes the file once all its bytes are
// in. One read is in flight at a time, since each one fills the same stage buffer.
void BankNextRead(FMUSIC_MODULE* m)
{
    if (m->readAt >= m->bytes)
    {
        m->state = FSOUND_OPEN_READY;
        if (m->fileOpen)
        {
            DVDClose(&m->file);
            m->fileOpen = false;
        }
        return;
    }
    const u32 at = m->base + m->readAt;
    // The disc offset is kept on a multiple of 4, so a read may start up to 3 bytes early, and
    // stageLead says how many to skip. With base 5, readAt 0 and bytes 10, the lead is 1 and 12
    // bytes are read from offset 4.
    m->stageLead = at & 3;
    u32 want = m->bytes - m->readAt + m->stageLead;
    want = want < m->stageBytes ? want : m->stageBytes;
    want = (want + 3) & ~3u;
    // Rounding up must not take the length past the end of the buffer.
    want = want > m->stageBytes ? m->stageBytes : want;
    m->file.cb.userData = reinterpret_cast<std::uintptr_t>(m);
    if (!DVDReadAsyncPrio(&m->file, m->stage, s32(want), s32(at - m->stageLead), BankRead, 2))
    {
        BankFail(m, "the read was refused");
    }
}

// Bank bytes [from, from + n) arrived at `data`.
bool BankTake(FMUSIC_MODULE* m, const u8* data, u32 from, u32 n)
{
    // The header, then the table.
    const char* reason = nullptr;
    if (from < sound_bank::kHeaderBytes && !m->table)
    {
        // The header is parsed straight from the first piece and not gathered over several reads,
        // so it must lie whole in that piece.
        if (from != 0 || n < sound_bank::kHeaderBytes)
        {
            BankFail(m, "shorter than its header");
            return false;
        }
        if (!sound_bank::ParseHeader(data, n, m->bytes, &m->count, &m->tableBytes, &reason))
        {
            BankFail(m, reason);
            return false;
        }
        m->table = static_cast<u8*>(PoolAlloc(m->tableBytes));
        m->samples = m->count ? static_cast<FSOUND_SAMPLE*>(PoolAlloc(m->count * sizeof(FSOUND_SAMPLE))) : nullptr;
        if (!m->table || (m->count && !m->samples))
        {
            BankFail(m, "out of sound memory");
            return false;
        }
        // Pool memory is raw. FreeBankMemory reads both ARAM slots of each sample, even when
        // loading fails before that sample's entry is parsed, so all are constructed at once.
        for (u32 i = 0; i < m->count; i++)
        {
            new (&m->samples[i]) FSOUND_SAMPLE();
        }
    }
    // The table may span several reads; tableHave counts the bytes gathered so far. With a
    // 150-byte table and pieces of 100, the first piece gives 100 bytes and the second 50, and the
    // second then goes on to the sample copy below.
    if (m->tableHave < m->tableBytes && from + n > m->tableHave && from <= m->tableHave)
    {
        const u32 off = m->tableHave - from;
        u32 take = n - off;
        take = take < m->tableBytes - m->tableHave ? take : m->tableBytes - m->tableHave;
        std::memcpy(m->table + m->tableHave, data + off, take);
        m->tableHave += take;
        if (m->tableHave == m->tableBytes)
        {
            // Entries are parsed once the table is whole, and ARAM for each channel is reserved
            // here, before the copy loop needs an address to write to.
            for (u32 i = 0; i < m->count; i++)
            {
                FSOUND_SAMPLE& s = m->samples[i];
                if (!sound_bank::ParseEntry(m->table, m->tableBytes, i, m->bytes, &s.entry, &reason))
                {
                    BankFail(m, reason);
                    return false;
                }
                s.mode = FSOUND_LOOP_OFF | FSOUND_2D;
                for (u32 c = 0; c < s.entry.channels; c++)
                {
                    s.aram[c] = AramAlloc(s.entry.dataBytes);
                    if (!s.aram[c])
                    {
                        BankFail(m, "out of ARAM for samples");
                        return false;
                    }
                }
            }
        }
    }
    if (m->tableHave < m->tableBytes)
    {
        return true;
    }
    // Sample data into ARAM.
    for (u32 i = 0; i < m->count; i++)
    {
        const FSOUND_SAMPLE& s = m->samples[i];
        for (u32 c = 0; c < s.entry.channels; c++)
        {
            // A sample's channels lie one after the other in the bank, each dataBytes long. With
            // dataOffset 1000, dataBytes 400 and a 512-byte piece from 1600, channel 1 spans 1400
            // to 1800, so 200 bytes go to its ARAM at offset 200.
            const u32 lo = s.entry.dataOffset + c * s.entry.dataBytes;
            const u32 hi = lo + s.entry.dataBytes;
            const u32 a = from > lo ? from : lo;
            const u32 b = from + n < hi ? from + n : hi;
            if (a < b)
            {
                ToAram(data + (a - from), s.aram[c] + (a - lo), b - a);
            }
        }
    }
    return true;
}

void BankRead(s32 result, DVDFileInfo* fi)
{
    FMUSIC_MODULE* m = AsBank(reinterpret_cast<FMUSIC_MODULE*>(fi->cb.userData));
    // A read that ends after the bank has left the loading state, such as one cancelled by
    // FreeBankMemory, is dropped without a report.
    if (!m || m->state != FSOUND_OPEN_LOADING)
    {
        return;
    }
    // This catches negative error results as well as reads that brought nothing beyond the skipped
    // lead bytes.
    if (result <= s32(m->stageLead))
    {
        BankFail(m, "the file range could not be read");
        return;
    }
    u32 n = u32(result) - m->stageLead;
    // The rounded length can reach past the bank's range, and those extra bytes are not the
    // bank's. In the case of 12 bytes read with lead 1, 11 are left and 10 are taken.
    n = n < m->bytes - m->readAt ? n : m->bytes - m->readAt;
    if (!BankTake(m, m->stage + m->stageLead, m->readAt, n))
    {
        return;
    }
    m->readAt += n;
    BankNextRead(m);
}

// Releases what the bank holds but not the module itself. The pointers and fileOpen are cleared,
// so a second call, as when a failed bank is polled and then freed, finds nothing left to release.
void FreeBankMemory(FMUSIC_MODULE* m)
{
    if (m->fileOpen)
    {
        if (m->state == FSOUND_OPEN_LOADING)
        {
            // Freed before it was in: the cancelled read's end is no damage
            // to report.
            m->state = FSOUND_OPEN_FAILED;
            // The read writes into stage, so it has to end before the file is closed and the
            // buffer goes back to the pool.
            DVDCancel(&m->file.cb);
        }
        DVDClose(&m->file);
        m->fileOpen = false;
    }
    if (m->samples)
    {
        for (u32 i = 0; i < m->count; i++)
        {
            AramFree(m->samples[i].aram[0]);
            AramFree(m->samples[i].aram[1]);
        }
    }
    PoolFree(m->stage);
    PoolFree(m->table);
    PoolFree(m->samples);
    m->stage = nullptr;
    m->table = nullptr;
    m->samples = nullptr;
}
} // namespace
} // namespace fsound_kit

// ---- banks ----

FMUSIC_MODULE* FMUSIC_LoadSongEx(const char* path, s32 offset, s32 length, u32, const s32*, s32)
{
    os_sched::Point();
    if (!Running() || !path)
    {
        return nullptr;
    }
    fsound_internal::Hooks& h = fsound_internal::GetHooks();
    FMUSIC_MODULE* m = static_cast<FMUSIC_MODULE*>(PoolAlloc(sizeof(FMUSIC_MODULE)));
    if (!m)
    {
        OSReportError("FMUSIC_LoadSongEx: out of sound memory\n");
        return nullptr;
    }
    // Zero means nothing is held yet: BankTake takes a null table as a sign that the header is
    // still to come, and FreeBankMemory skips a null sample array.
    std::memset(static_cast<void*>(m), 0, sizeof(*m));
    m->magic = kBankMagic;
    m->state = FSOUND_OPEN_LOADING;
    m->delay = h.bankDelay;
    if (!DVDOpen(path, &m->file))
    {
        OSReportError("FMUSIC_LoadSongEx: cannot open %s\n", path);
        m->magic = 0;
        PoolFree(m);
        return nullptr;
    }
    m->fileOpen = true;
    if (h.failOpens > 0)
    {
        h.failOpens--;
        OSReportError("FMUSIC_LoadSongEx: %s could not be read\n", path);
        m->state = FSOUND_OPEN_FAILED;
        return m;
    }
    // The sum is made in 64 bits, because two large positive s32 values would overflow a signed
    // 32-bit one.
    if (offset < 0 || length <= 0 || u64(offset) + u64(length) > m->file.length)
    {
        OSReportError("FMUSIC_LoadSongEx: the range %d+%d is outside %s (%u bytes)\n", offset, length, path,
                      m->file.length);
        m->state = FSOUND_OPEN_FAILED;
        return m;
    }
    m->base = u32(offset);
    m->bytes = u32(length);
    m->stageBytes = kStageBytes;
    m->stage = static_cast<u8*>(PoolAlloc(kStageBytes));
    if (!m->stage)
    {
        BankFail(m, "out of sound memory");
        return m;
    }
    BankNextRead(m);
    return m;
}

// Polling also does the clean-up: the stage buffer goes once loading has ended, and a failed bank
// gives up all its memory. The module stays, so later polls keep answering failed.
s32 FMUSIC_GetOpenState(FMUSIC_MODULE* mod)
{
    os_sched::Point();
    FMUSIC_MODULE* m = AsBank(mod);
    if (!m || !Running())
    {
        return FSOUND_OPEN_INVALID;
    }
    // A delay of 2 makes the first two polls of a ready bank answer loading and the third answer
    // ready.
    if (m->state == FSOUND_OPEN_READY && m->delay)
    {
        m->delay--;
        return FSOUND_OPEN_LOADING;
    }
    if (m->state == FSOUND_OPEN_READY || m->state == FSOUND_OPEN_FAILED)
    {
        // The read buffer is not needed once the bank is in.
        PoolFree(m->stage);
        m->stage = nullptr;
        if (m->state == FSOUND_OPEN_FAILED)
        {
            FreeBankMemory(m);
        }
    }
    return m->state;
}

s32 FMUSIC_GetNumSamples(FMUSIC_MODULE* mod)
{
    FMUSIC_MODULE* m = AsBank(mod);
    return m && m->state == FSOUND_OPEN_READY ? s32(m->count) : 0;
}

FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE* mod, s32 index)
{
    FMUSIC_MODULE* m = AsBank(mod);
    if (!m || m->state != FSOUND_OPEN_READY || index < 0 || u32(index) >= m->count)
    {
        return nullptr;
    }
    return &m->samples[index];
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* mod)
{
    os_sched::Point();
    FMUSIC_MODULE* m = AsBank(mod);
    if (!m || !Running())
    {
        return false;
    }
    // Channels playing the bank's samples stop.
    State* st = K().st;
    // This must come before the memory is freed: the test needs the address range of the sample
    // array, and the voices play from the bank's ARAM. Claim also moves the generation on, so the
    // handles of those sounds stop working.
    for (s32 r = 0; r < st->channelCount; r++)
    {
        Channel& c = st->channels[r];
        if (c.used && m->samples && c.sample >= m->samples && c.sample < m->samples + m->count)
        {
            Claim(r);
        }
    }
    FreeBankMemory(m);
    m->magic = 0;
    PoolFree(m);
    return true;
}

// ---- samples ----

bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* s, u32 mode)
{
    if (!s)
    {
        return false;
    }
    // StartChannel copies the mode into the channel, so a change reaches sounds started later and
    // not those already playing.
    s->mode = mode;
    return true;
}

u32 FSOUND_Sample_GetMode(FSOUND_SAMPLE* s)
{
    return s ? s->mode : 0;
}

// Each out pointer may be null, and the caller then gets just the values it asked for.
bool FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* s, s32* frequency, s32* volume, s32* pan, s32* priority)
{
    if (!s)
    {
        return false;
    }
    if (frequency)
    {
        *frequency = s32(s->entry.rate);
    }
    if (volume)
    {
        *volume = s->entry.volume;
    }
    if (pan)
    {
        *pan = s->entry.pan;
    }
    if (priority)
    {
        *priority = s->entry.priority;
    }
    return true;
}

u32 FSOUND_Sample_GetLength(FSOUND_SAMPLE* s)
{
    return s ? s->entry.length : 0;
}

bool FSOUND_GC_Sample_SetGCADPCMInfo(FSOUND_SAMPLE* s, const FSOUND_GCADPCMINFO* info)
{
    if (!s || !info)
    {
        return false;
    }
    // Both channels get the same coefficients and history, as the caller passes a single set.
    for (u32 c = 0; c < 2; c++)
    {
        AdpcmInfo& a = s->entry.adpcm[c];
        std::memcpy(a.coef, info->coef, sizeof(a.coef));
        a.gain = info->gain;
        a.predScale = info->pred_scale;
        a.yn1 = info->yn1;
        a.yn2 = info->yn2;
        a.loopPredScale = info->loop_pred_scale;
        a.loopYn1 = info->loop_yn1;
        a.loopYn2 = info->loop_yn2;
    }
    // A stream decodes with its own running history, so the starting values are copied there too.
    if (FSOUND_STREAM* st = AsStream(s->stream))
    {
        st->adpcm[0].hist1 = info->yn1;
        st->adpcm[0].hist2 = info->yn2;
    }
    return true;
}
