// Fuzz target for save data: the input is the data of a game file as a card
// would give it. Bit 0 of the first byte asks for the header's checksum to
// be made right, so that the block walk and the clients see the bytes too.
// The wrap-up's load passes (header, checksum, block walk, delivery) run
// with a leader test client, the game's own "ROOM" and "PREF" loaders, a
// default client and the serializer's loaders; whatever the bytes, they end
// with 1, 0 or -1, every read stays inside the data, and the preferences
// the "PREF" loader applied are in range.

#include "OSReportSink.h"
#include "xMemMgr.h"
#include "xSaveGame.h"
#include "xSerial.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xutil.h"
#include "zGlobals.h"
#include "zSaveLoad.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

// Reads what the block says, then a little more than is left.
s32 ReadAll(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* r, u32, s32 used)
{
    std::vector<char> buf((size_t)(used > 0 && used < (1 << 20) ? used : 0) + 8);
    if (used > 1)
    {
        xSGReadData(xsg, r, buf.data(), used / 2);
        s32 word = 0;
        xSGReadData(xsg, r, &word, 1);
    }
    xSGReadData(xsg, r, buf.data(), 8);
    return 1;
}

bool InRange(f32 v)
{
    return v >= 0.0f && v <= 1.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready =
        (os_internal::SetReportSink(Quiet), xMemInit(), xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo), true);
    (void)ready;
    if (size < 1 || size > (1u << 18))
    {
        return 0;
    }
    const bool reseal = data[0] & 1;
    std::vector<u8> file(data + 1, data + size);
    if (reseal && file.size() >= 16)
    {
        s32 total = (s32)((u32(file[8]) << 24) | (u32(file[9]) << 16) | (u32(file[10]) << 8) | u32(file[11]));
        if (total >= 16 && (size_t)total <= file.size())
        {
            const u32 crc = xUtil_crc_update(xUtil_crc_init(), file.data() + 16, total - 16);
            file[12] = u8(crc >> 24);
            file[13] = u8(crc >> 16);
            file[14] = u8(crc >> 8);
            file[15] = u8(crc);
        }
    }
    // The instance as a load has set it up and read the card into it.
    static st_XSAVEGAME_DATA xsg;
    std::memset(&xsg, 0, sizeof(xsg));
    xsg.mode = XSG_MODE_LOAD;
    xsg.stage = XSG_STG_INIT;
    xsg.read_chksum = xUtil_crc_init();
    xSGAddLoadClient(&xsg, xFourCC("LEDR"), nullptr, ReadAll);
    xSGAddLoadClient(&xsg, xFourCC("ROOM"), nullptr, xSGT_LoadLoadCB);
    xSGAddLoadClient(&xsg, xFourCC("PREF"), nullptr, xSGT_LoadPrefsCB);
    if (data[0] & 2)
    {
        xSGAddLoadClient(&xsg, 0, nullptr, ReadAll);
    }
    else
    {
        xSerial_svgame_register(&xsg, XSG_MODE_LOAD);
    }
    std::vector<u8> buf(file);
    xsg.loadbuf = buf.empty() ? nullptr : buf.data();
    xsg.loadsize = (s32)buf.size();
    xsg.stage |= XSG_STG_SETUP | XSG_STG_PROC;
    const s32 rc = xSGWrapup(&xsg);
    if (rc < -1 || rc > 1)
    {
        std::abort();
    }
    if ((s32)gSnd.sndMode < 0 || (s32)gSnd.sndMode > 2 || !InRange(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP)) ||
        !InRange(xSndMixerGetVolume(xSndMixerFader_SFX_GROUP)) || globals.option_vibration_p1 > 1 ||
        globals.option_vibration_p2 > 1 || (globals.option_subtitles != 0 && globals.option_subtitles != 1))
    {
        std::abort();
    }
    const char* room = zSaveLoad_SceneRead();
    if (std::strlen(room) != 4)
    {
        std::abort();
    }
    return 0;
}
