// Sound-info tables from a fuzzed file: the input is a table ("SNDI") as
// it lies in a package file; the sound layer loads it from the file (its
// counts and offsets checked against the file and its block, its bank
// loaded by the sound kit) and every sound id the input names, its
// cutscene sounds' among them, is played through a group (also as a
// cutscene stream, and left to open as a file stream) and stopped again.
// Nothing may read or write outside a buffer, crash or hang.

#include "FuzzTempDir.h"
#include "AX.h"
#include "DVD.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"
#include "iFile.h"
#include "iSnd.h"
#include "xSndMgr.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr u32 kTablePos = 96; // the table sits inside the file, as in a package
std::string g_disc;

void StartOnce()
{
    if (!g_disc.empty())
    {
        return;
    }
    g_disc = FuzzTempDir("fuzzsndinfo");
    PlatformTest_OSReset(true);
    HostSettings s;
    s.discRoot = g_disc;
    s.hostRoot = g_disc;
    PlatformTest_HostStart(s);
    PlatformTest_DVDMount(g_disc);
    PlatformTest_DVDSetIdentified(true);
    iFileInit();
    xSndMgrInit();
}

u32 BE32(const uint8_t* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
    {
        return 0;
    }
    StartOnce();
    {
        std::vector<u8> file(kTablePos, 0xEE);
        file.insert(file.end(), data, data + size);
        std::ofstream f(g_disc + "/SND.PKG", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    xSndMgrSceneInit();
    iSndAddSoundInfoFile("SND.PKG", kTablePos);
    // The ids the input names where a table keeps its sounds, as far as
    // the input reaches.
    std::vector<u32> ids;
    if (size >= 32)
    {
        const u64 banks = BE32(data + 4);
        const u64 at = 32 + banks + u64(data[30]) * 4;
        const u32 n = (u32(data[24]) << 8) | data[25];
        for (u32 i = 0; i < n && i < 64 && at + u64(i) * 8 + 4 <= size; i++)
        {
            ids.push_back(BE32(data + at + i * 8));
        }
        // The cutscene sounds' ids, after the sounds.
        const u64 cs = at + u64(n) * 8;
        for (u32 i = 0; i < data[31] && i < 16 && cs + u64(i) * 100 + 100 <= size; i++)
        {
            ids.push_back(BE32(data + cs + i * 100 + 96));
        }
    }
    ids.push_back(0);
    for (u32 id : ids)
    {
        xSndGroup* g = xSndMgr_AllocGroup(1);
        if (!g)
        {
            break;
        }
        g->header.eSoundCategory = u8(id % 7);
        g->Info()[0].uSoundNameHash = id;
        const xVec3 pos = {1.0f, 2.0f, 3.0f};
        xSndHandle h = xSndMgrPlay(xSndMgr_GetHandle(g), 0, &pos);
        xSndMgrUpdate(1.0f / 60.0f);
        xSndMgrStop(h);
        // As a cutscene stream (its ADPCM header from the table; no
        // cutscene feeds it, so it ends) and as a stream left to land.
        xSndHandle c = xSndMgrPlay(xSndMgr_GetHandle(g), xSnd_EXTERNAL | xSnd_PANLEFT);
        xSndHandle s = xSndMgrPlay(xSndMgr_GetHandle(g));
        for (int i = 0; i < 4; i++)
        {
            xSndMgrUpdate(1.0f / 60.0f);
        }
        xSndMgrStop(c);
        xSndMgrStop(s);
    }
    xSndMgrSceneExit();
    return 0;
}
