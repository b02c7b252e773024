// Arbitrary bytes as a sound bank: the container's checks and the ADPCM
// decoder read them from memory, and the sound kit loads them from the
// disc as a bank and opens them as a stream, then plays every sample a
// little while, the way the game does. Nothing may read or write outside
// a buffer, crash or hang; a bad bank ends at open state -3.

#include "FuzzTempDir.h"
#include "AR.h"
#include "AX.h"
#include "DspAdpcm.h"
#include "FSOUND.h"
#include "HostSettings.h"
#include "SoundBankFormat.h"
#include "VIVideo.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string g_disc;
alignas(32) u8 g_pool[0xD2000];

void SetUpDisc()
{
    g_disc = FuzzTempDir("fuzz_sndbank");
}

void FromMemory(const uint8_t* data, size_t size)
{
    u32 count = 0, table = 0;
    if (sound_bank::ParseHeader(data, size, u32(size), &count, &table, nullptr) && table <= size)
    {
        for (u32 i = 0; i < count; i++)
        {
            sound_bank::Entry e;
            if (!sound_bank::ParseEntry(data, table, i, u32(size), &e, nullptr))
            {
                continue;
            }
            // The checks promise the data lies inside the bank.
            if (e.format == sound_bank::kAdpcm)
            {
                AdpcmState st{e.adpcm[0].yn1, e.adpcm[0].yn2};
                std::vector<s16> out(e.length < 4096 ? e.length : 4096);
                AdpcmDecode(e.adpcm[0], data + e.dataOffset, e.dataBytes, st, out.data(), out.size());
            }
        }
    }
    // A 46-byte coefficient block and ADPCM frames from the rest.
    AdpcmInfo info;
    if (AdpcmInfoFromBytes(data, size, &info) && size > kAdpcmInfoBytes)
    {
        AdpcmState st{info.yn1, info.yn2};
        s16 out[256];
        AdpcmDecode(info, data + kAdpcmInfoBytes, size - kAdpcmInfoBytes, st, out, 256);
    }
}

void Frames(int n)
{
    for (int i = 0; i < n; i++)
    {
        VIWaitForRetrace();
        FSOUND_Update();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_disc.empty())
    {
        SetUpDisc();
    }
    FromMemory(data, size);

    const std::string path = g_disc + "/FUZZ.PKG";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        return 0;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    PlatformTest_SndReset();
    ax_internal::Reset();
    HostSettings s;
    s.discRoot = g_disc;
    s.hostRoot = g_disc;
    PlatformTest_HostStart(s);
    PlatformTest_DVDMount(g_disc);
    PlatformTest_DVDSetIdentified(true);
    ARInit(nullptr, 0);
    FSOUND_SetAramBlock(ARGetBaseAddress(), 13631488);
    FSOUND_SetMemorySystem(g_pool, sizeof(g_pool), nullptr, nullptr, nullptr);
    if (!FSOUND_Init(32000, 0, 0x100) || size == 0)
    {
        PlatformTest_SndReset();
        return 0;
    }
    FMUSIC_MODULE* m = FMUSIC_LoadSongEx("FUZZ.PKG", 0, s32(size), 0x03000000, nullptr, 0);
    if (m)
    {
        int polls = 0;
        while (FMUSIC_GetOpenState(m) == -2 && polls++ < 2000)
        {
            VIWaitForRetrace();
        }
        const s32 n = FMUSIC_GetNumSamples(m);
        for (s32 i = 0; i < n && i < 64; i++)
        {
            FSOUND_SAMPLE* smp = FMUSIC_GetSample(m, i);
            FSOUND_Sample_SetMode(smp, (i & 1) ? 2 : 1);
            FSOUND_PlaySoundEx(-1, smp, nullptr, false);
        }
        Frames(3);
        FMUSIC_FreeSong(m);
    }
    FSOUND_STREAM* st = FSOUND_Stream_Open("FUZZ.PKG", 0x03000002, 0, s32(size));
    if (st)
    {
        int updates = 0;
        while (FSOUND_Stream_GetOpenState(st) == -2 && updates++ < 200)
        {
            Frames(1);
        }
        FSOUND_Stream_PlayEx(-1, st, nullptr, false);
        Frames(4);
        FSOUND_Stream_Close(st);
    }
    PlatformTest_SndReset();
    return 0;
}
