// Fuzz target for the load screen's state machine over damaged cards: card
// A holds games in slots 0 and 1, card B one in slot 0 (saved once, at the
// start, by the save screen's own operation). Byte 0 of the input says
// what becomes of card A's files (bits 0-1: which of card.ini, dir.bin,
// blocks.bin, or none, takes the patches; bits 2-4: that file is a FIFO, a
// link to /dev/urandom, a folder, missing or cut to the patches' reach;
// bit 5: card A is pulled when the screen first waits; bit 6: card B is
// left out); byte 1 the number of patches, each four bytes of offset (big-
// endian, taken modulo the file's size) and the byte XORed there. The rest
// are the player's answers, one byte each (back, cancel, retry, continue,
// okay, yes, no, a card, a slot), given each time the screen waits; with
// none left the player backs out. The screen must end, with a loaded scene
// or none, and never crash or read outside a buffer; a screen that keeps
// ticking without an end is a hang.

#include "FuzzDisc.h"
#include "CARD.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "PlatformTest_card.h"
#include "isavegame.h"
#include "xEvent.h"
#include "xSaveGame.h"
#include "xSerial.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zSaveLoad.h"
#include "zSaveLoadLocal.h"
#include "zScene.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string g_disc;
std::string g_cardA, g_cardB;
zScene g_scene = {};
const char* const kFiles[3] = {"card.ini", "dir.bin", "blocks.bin"};
std::vector<u8> g_pristineA[3], g_pristineB[3];

// The player.
const u8* g_answers = nullptr;
size_t g_answerCount = 0;
size_t g_next = 0;
bool g_waiting = false;
u32 g_frames = 0;
u32 g_lastShown = 0;
bool g_pullA = false;
f32 g_now = 0.0f;

void NoHook()
{
}

void Answer()
{
    static const u32 events[] = {
        eEventDispatcher_SLBack,       eEventDispatcher_SLCancel,     eEventDispatcher_SLRetry,
        eEventDispatcher_SLContinue,   eEventDispatcher_SLOkay,       eEventDispatcher_UserSelectYes,
        eEventDispatcher_UserSelectNo, eEventDispatcher_SLSelectCard, eEventDispatcher_SLSelectSlot};
    u32 event = eEventDispatcher_SLBack;
    f32 param = 0.0f;
    if (g_next < g_answerCount)
    {
        const u8 a = g_answers[g_next++];
        event = events[(a & 0x0F) % 9];
        param = (f32)(a >> 4 & 3);
    }
    const f32 params[4] = {param, 0.0f, 0.0f, 0.0f};
    zSaveLoad_DispatchCB(event, params);
}

void Frame(f32)
{
    g_frames++;
    if (g_frames > 60000)
    {
        std::abort(); // the screen never ends
    }
    // Past its answers the player presses back at whatever shows, and at a
    // screen that has shown nothing new for ten seconds.
    if (!g_waiting && g_frames - g_lastShown > 600)
    {
        g_waiting = true;
    }
    if (!g_waiting)
    {
        return;
    }
    g_waiting = false;
    g_lastShown = g_frames;
    if (g_pullA)
    {
        g_pullA = false;
        PlatformTest_CARDInsert(0, false);
    }
    Answer();
}

f32 Clock()
{
    g_now += 1.0f / 60.0f;
    return g_now;
}

void UIEvent(u32 id, u32 event)
{
    static const u32 lists[2] = {xStrHash("UI SAVE MC GROUP"), xStrHash("UI SAVE GAMESLOT GROUP")};
    if (event == eEventVisible && (id == lists[0] || id == lists[1]))
    {
        g_waiting = true;
        g_lastShown = g_frames;
    }
}

void SysMessage(u32, s32 kind)
{
    g_waiting = kind != 1;
    g_lastShown = g_frames;
}

bool Selected(u32)
{
    return false;
}

void Hooks()
{
    zSaveLoadHooks h;
    h.frame = Frame;
    h.clock = Clock;
    h.uiEvent = UIEvent;
    h.sysMessage = SysMessage;
    h.uiSelected = Selected;
    zSaveLoadSetHooks(h);
}

std::vector<u8> Read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<u8>& bytes)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Start()
{
    g_disc = fuzzdisc::StartDisc("fuzzloadscreen", std::size_t(32) << 20);
    fs::create_directories(g_disc + "/SV");
    Write(g_disc + "/ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()));
    Write(g_disc + "/BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
    Write(g_disc + "/SV/SV01.VEP", {0});
    PlatformTest_DVDMount(g_disc);
    iTRCDisk::SetMovieSuspendFunction(NoHook);
    iTRCDisk::SetMovieResumeFunction(NoHook);
    iTRCDisk::SetAsyncLoadSuspendFunction(NoHook);
    iTRCDisk::SetAsyncLoadResumeFunction(NoHook);
    xSTSetLocalizationCode("US");
    xSTClearDiscLanguageConfig();
    PlatformTest_CARDReset();
    PlatformTest_CARDSetTiming(0, 0, 0);
    xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
    xSGStartup();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    g_scene.sceneID = xFourCC("SV01");
    globals.sceneCur = &g_scene;
    gVidMode = 0;
    Hooks();

    // The games, saved by the save operation itself.
    g_cardA = g_disc + "/cardA";
    g_cardB = g_disc + "/cardB";
    for (const std::string* f : {&g_cardA, &g_cardB})
    {
        std::string why;
        card_folder::Config cfg;
        cfg.sectors = 40;
        if (!card_folder::MakeCard(*f, cfg, &why))
        {
            std::abort();
        }
    }
    PlatformTest_CARDSetFolder(0, g_cardA);
    PlatformTest_CARDSetFolder(1, g_cardB);
    PlatformTest_CARDSetTiming(0, 0, 0);
    const s32 saves[3][2] = {{0, 0}, {0, 1}, {1, 0}};
    for (const auto& s : saves)
    {
        zSaveLoadResetState();
        gGameMode = eGameMode_Pause;
        currentCard = s[0];
        currentGame = s[1];
        g_waiting = false;
        if (zSaveLoad_SaveGame() != 1)
        {
            std::abort();
        }
    }
    for (int i = 0; i < 3; i++)
    {
        g_pristineA[i] = Read(g_cardA + "/" + kFiles[i]);
        g_pristineB[i] = Read(g_cardB + "/" + kFiles[i]);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
    {
        return 0;
    }
    if (g_disc.empty())
    {
        Start();
    }
    PlatformTest_CARDSetFolder(0, "");
    PlatformTest_CARDSetFolder(1, "");
    // Card A's files, one of them damaged.
    const u32 which = data[0] & 3;
    const u32 how = (data[0] >> 2) & 7;
    const size_t patches = std::min<size_t>(data[1], (size - 2) / 5);
    size_t at = 2;
    for (u32 i = 0; i < 3; i++)
    {
        std::vector<u8> bytes = g_pristineA[i];
        const std::string path = g_cardA + "/" + kFiles[i];
        if (i == which && !bytes.empty())
        {
            size_t reach = 0;
            for (size_t p = 0; p < patches; p++)
            {
                const size_t off = ((size_t)data[at + 5 * p] << 24 | (size_t)data[at + 5 * p + 1] << 16 |
                                    (size_t)data[at + 5 * p + 2] << 8 | data[at + 5 * p + 3]) %
                                   bytes.size();
                bytes[off] ^= data[at + 5 * p + 4];
                reach = std::max(reach, off + 1);
            }
            if (how == 5)
            {
                bytes.resize(reach);
            }
        }
        Write(path, bytes);
        if (i == which)
        {
            std::error_code ec;
            switch (how)
            {
            case 1:
                fs::remove(path, ec);
                mkfifo(path.c_str(), 0644);
                break;
            case 2:
                fs::remove(path, ec);
                fs::create_symlink("/dev/urandom", path, ec);
                break;
            case 3:
                fs::remove(path, ec);
                fs::create_directory(path, ec);
                break;
            case 4:
                fs::remove(path, ec);
                break;
            default:
                break;
            }
        }
        Write(g_cardB + "/" + kFiles[i], g_pristineB[i]);
    }
    at += 5 * patches;
    g_answers = data + at;
    g_answerCount = size - at;
    g_next = 0;
    g_waiting = false;
    g_frames = 0;
    g_lastShown = 0;
    g_pullA = (data[0] & 0x20) != 0;

    const s32 level = xMemPushBase();
    PlatformTest_CARDReset();
    PlatformTest_CARDSetTiming(0, 0, 0);
    PlatformTest_CARDSetFolder(0, g_cardA);
    PlatformTest_CARDSetFolder(1, (data[0] & 0x40) ? std::string() : g_cardB);
    zSaveLoadResetState();
    xSGAutoSave_GetCache()->Discard();
    globals.autoSaveFeature = 0;
    globals.sceneCur = &g_scene;
    gGameMode = eGameMode_Load;
    zSaveLoad_LoadLoop();
    if (zSaveLoadGetPreAutoSave())
    {
        zSaveLoadPreAutoSave(false);
    }
    xSGAutoSave_GetCache()->Discard();
    PlatformTest_CARDSetFolder(0, "");
    PlatformTest_CARDSetFolder(1, "");
    xMemPopBase(level);
    return 0;
}
