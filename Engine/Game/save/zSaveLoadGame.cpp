// One save or one load of the player's game on the picked card and slot, the
// table of the three slot summaries that the slot list shows, the texts that
// describe a slot, and the game's own two save clients: "ROOM" (the scene to
// resume) and "PREF" (sound and controller preferences).

#include "zSaveLoadLocal.h"

#include "ResetButton.h"
#include "isavegame.h"
#include "xPad.h"
#include "xRegion.h"
#include "xSerial.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xText.h"
#include "xTRC.h"
#include "xstransvc.h"
#include "xutil.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"
#include "zSceneReset.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Runs one save or one load on `currentCard` and `currentGame`, and keeps the slot summaries
// behind the slot list. zSaveLoadGameTableFill must have filled a row before BuildIt can describe
// it or zSaveLoad_LoadGame will accept it. Save and load follow the same order: open an instance,
// select target and game, register the clients, set up, process, wrap up, release. The clients
// pass their results through file-level variables rather than through their context pointer. A
// successful run stores its card and slot in the autosave cache, and a failed write or read
// discards that cache.
zSaveLoadGame zSaveLoadGameTable[MAX_GAMESLOTS] = {};

// Both the label and the "ROOM" block of a save are made from this id, so it must be set before
// zSaveLoad_SaveSteps runs.
u32 startSceneID = 0;
s32 autoSaveCard = -1;

namespace
{
// The length of this text matters as much as its content: it sets the size the "ROOM" block asks
// for and the number of characters a load reads back. The initial "TEMP" is four characters long,
// so a load works before any save has put a real scene id here.
char currSceneStr[32] = "TEMP";
// Changes only when a load's "ROOM" block is accepted, so a refused block leaves the previous
// scene id in place.
char sceneRead[32] = "0000";
// The "ROOM" block of the last load was taken; a load without it (or with
// a refused one) is a damaged file.
bool sRoomTaken = false;

constexpr u32 k_tagRoom = xFourCC("ROOM");
constexpr u32 k_tagPrefs = xFourCC("PREF");
constexpr s32 k_blockHeaderBytes = 12;
constexpr s32 k_dataHeaderBytes = 16;
constexpr s32 k_cardBlockBytes = 8192;
constexpr s32 k_iconAreaBlocks = 3;
// Six values of 4 bytes each: sound mode, music volume, effects volume, two vibration options and
// subtitles. A further value must raise this and be added at the same position in both the save
// and the load callback.
constexpr s32 k_prefsBytes = 24;
constexpr s32 k_prefsReserve = 48;

// The slot texts live in the game's text assets; without them the names
// stand in.
const char* SlotText(const char* name)
{
    const char* text = xTextFindString(xStrHash(name), nullptr);
    // The result is never null, so callers can compare it with strcmp straight away.
    return text != nullptr ? text : name;
}
const char* EmptyText()
{
    return SlotText("UI TXT SAVE EMPTY SAVE NAME");
}
const char* DamagedText()
{
    return SlotText("UI TXT SAVE DAMAGED SAVE NAME");
}

// Copies at most size - 1 characters and the terminator.
void CopyText(char* out, size_t size, const char* text)
{
    // With a size of 0 there is no room even for the terminator, and size - 1 would wrap round to
    // a huge count.
    if (size == 0)
    {
        return;
    }
    const char* from = text != nullptr ? text : "";
    const size_t n = strnlen(from, size - 1);
    std::memcpy(out, from, n);
    out[n] = '\0';
}

u32 IdFromText(const char* text)
{
    u32 id = 0;
    for (s32 i = 0; i < 4; i++)
    {
        // The first character ends up in the highest byte, so "0000" gives 0x30303030. The cast to
        // u8 stops a negative char from sign-extending over the bytes already packed. Four
        // characters are read without looking for a terminator, so the text must have at least
        // four.
        id = (id << 8) | (u8)(text[i]);
    }
    return id;
}

// A saved scene id must be four letters or digits naming a scene on the
// disc; anything else is a damaged file.
bool KnownScene(const char* text, s32 len)
{
    if (len != 4)
    {
        return false;
    }
    for (s32 i = 0; i < 4; i++)
    {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
        {
            return false;
        }
    }
    // The length check above also guarantees the four characters that IdFromText reads.
    return xSTSceneOnDisc(IdFromText(text));
}

void PrintStatus(en_XSGASYNC_STATUS status, bool saving)
{
    switch (status)
    {
    case XSG_ASTAT_SUCCESS:
        DBprintf(DBML_TEST, saving ? "xSGTest: Saved GameData\n" : "xSGTest: Loaded GameData\n");
        break;
    case XSG_ASTAT_FAILED:
        DBprintf(DBML_TEST, saving ? "xSGTest: Bad Save\n" : "xSGTest: Bad Load\n");
        break;
    case XSG_ASTAT_NOOP:
        DBprintf(DBML_TEST, saving ? "xSGTest: Bad Save Queue?\n" : "xSGTest: Bad Load Queue?\n");
        break;
    case XSG_ASTAT_INPROG:
        DBprintf(DBML_TEST, saving ? "xSGTest: Save INPROG? blk?\n" : "xSGTest: Load INPROG?!? block?\n");
        break;
    default:
        DBprintf(DBML_TEST, "Unknown ASSTAT (%d)\n", (s32)status);
        break;
    }
}

u32 StartSceneOfConfig()
{
    return IdFromText(globals.sceneStart);
}
} // namespace

// ---- The slot table ----------------------------------------------------------

u32 zSaveLoadCardBlocks(s32 dataBytes)
{
    const s32 bytes = dataBytes > 0 ? dataBytes : 0;
    // Rounds up to whole blocks before adding the icon area: 0 bytes give 3 blocks, 1 and 8192
    // bytes give 4, and 8193 bytes give 5.
    return (u32)((bytes + k_cardBlockBytes - 1) / k_cardBlockBytes + k_iconAreaBlocks);
}

void zSaveLoadGameTableInit()
{
    for (zSaveLoadGame& g : zSaveLoadGameTable)
    {
        g = {};
    }
}

void zSaveLoadGameTableFill(st_XSAVEGAME_DATA* instance, s32 idx)
{
    if (idx < 0 || idx >= MAX_GAMESLOTS)
    {
        return;
    }
    zSaveLoadGame& g = zSaveLoadGameTable[idx];
    // Clearing the row first leaves progress and size at 0 for the empty and damaged cases, which
    // return without setting them.
    g = {};
    if (xSGGameIsEmpty(instance, idx))
    {
        CopyText(g.label, sizeof(g.label), EmptyText());
        CopyText(g.date, sizeof(g.date), EmptyText());
        g.thumbIconIndex = -1;
        return;
    }
    if (instance != nullptr && iSGIsGameCorrupt(instance->isgsess, idx))
    {
        CopyText(g.label, sizeof(g.label), DamagedText());
        CopyText(g.date, sizeof(g.date), DamagedText());
        g.thumbIconIndex = -1;
        return;
    }
    const char* label = xSGGameLabel(instance, idx);
    CopyText(g.label, sizeof(g.label), label);
    // A game labelled with the start menu's level name is shown under the name of the configured
    // start scene instead. The comparison ignores case.
    if (xStricmp(g.label, zSceneGetLevelName(SCENE_ID_MNU_START)) == 0)
    {
        CopyText(g.label, sizeof(g.label), zSceneGetLevelName(StartSceneOfConfig()));
    }
    CopyText(g.date, sizeof(g.date), xSGGameModDate(instance, idx));
    g.progress = xSGGameProgress(instance, idx);
    g.size = zSaveLoadCardBlocks(xSGGameSize(instance, idx));
    // A row with an empty label gets no thumbnail, whatever index the file holds.
    g.thumbIconIndex = g.label[0] != '\0' ? (s8)xSGGameThumbIndex(instance, idx) : (s8)-1;
}

// ---- Slot texts -----------------------------------------------------------------

bool IsValidName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
    {
        return false;
    }
    // Damage is recognised by the label's text alone, so the label must have been written from the
    // same DamagedText. The text of an empty slot is not tested for here.
    return std::strcmp(name, DamagedText()) != 0;
}

void BuildIt(char* out, s32 idx)
{
    // `out` must have room for 128 characters; its size is not passed in, so a smaller buffer
    // would be overrun.
    constexpr size_t k_out = 128;
    if (idx < 0 || idx >= MAX_GAMESLOTS)
    {
        CopyText(out, k_out, DamagedText());
        return;
    }
    const zSaveLoadGame& g = zSaveLoadGameTable[idx];
    if (!IsValidName(g.label))
    {
        CopyText(out, k_out, DamagedText());
        return;
    }
    // Month/day/two-digit year (day/month on PAL): the date's first five
    // characters with a '/' in the middle and the year's last two digits.
    char date[sizeof(g.date)] = {};
    // One byte less than the buffer is copied, so the zeroed last byte always ends the string.
    std::memcpy(date, g.date, sizeof(date) - 1);
    const size_t len = std::strlen(date);
    char shortDate[16] = {};
    for (size_t i = 0; i < 5; i++)
    {
        // Padding a short date with spaces keeps the '/' in the third position and stops an early
        // terminator from cutting the text.
        shortDate[i] = i < len ? date[i] : ' ';
    }
    shortDate[2] = '/';
    char built[24] = {};
    // "03/14/2024" becomes "03/14/24": five characters from the front, then the ones at index 8
    // and 9. An empty date gives "  /  /00".
    std::snprintf(built, sizeof(built), "%s/%c%c", shortDate, len > 8 ? date[8] : '0', len > 9 ? date[9] : '0');
    const char* unit = zMainIsPAL() ? "blocs" : "blocks";
    char text[256];
    std::snprintf(text, sizeof(text), "%d%%  %s    (%d %s)\n%s", g.progress, built, (s32)g.size, unit, g.label);
    // The label comes last in the text, so if the whole is too long for `out`, the end of the
    // label is what gets lost.
    CopyText(out, k_out, text);
}

s32 zSaveLoad_BuildName(char* out, u32 max_len, s32 idx)
{
    xASSERTMSG(idx < MAX_GAMESLOTS, "idx < MAX_GAMESLOTS");
    if (out == nullptr || max_len == 0)
    {
        return 0;
    }
    if (idx < 0 || idx >= MAX_GAMESLOTS)
    {
        out[0] = '\0';
        return 0;
    }
    char desired[128];
    BuildIt(desired, idx);
    // Counts the earlier slots only, and compares labels without date or progress. With the same
    // label in all three slots, slot 0 stays plain, slot 1 gets " (1)" and slot 2 gets " (2)".
    s32 count = 0;
    for (s32 i = 0; i < idx; i++)
    {
        if (std::strcmp(zSaveLoadGameTable[i].label, zSaveLoadGameTable[idx].label) != 0)
        {
            continue;
        }
        char other[128];
        BuildIt(other, i);
        // Damaged slots share one text as their label, and this test keeps them from being
        // numbered as repeats of each other.
        if (std::strcmp(other, DamagedText()) != 0)
        {
            count++;
        }
    }
    if (count == 0)
    {
        // snprintf returns the length the full text needs, so a result of `max_len` or more means
        // the text was cut.
        return std::snprintf(out, max_len, "%s", desired);
    }
    // The 4 stands for " (n)" with a single digit, which is enough because at most two slots come
    // before `idx`.
    xASSERTMSG(std::strlen(desired) + 4 < max_len, "strlen(desired) < max_len-4");
    return std::snprintf(out, max_len, "%s (%d)", desired, count);
}

s32 zSaveLoadGetAutoSaveCard()
{
    return autoSaveCard;
}

const char* zSaveLoad_SceneRead()
{
    // Points into the buffer itself, so a later successful load changes the text a caller still
    // holds.
    return sceneRead;
}

// ---- The "ROOM" client ----------------------------------------------------------

s32 xSGT_SaveInfoCB(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    // zSaveLoad_GameDataBytes calls this with a null instance, so the instance must stay unused
    // here. The size comes from the text currently in `currSceneStr`, which can still be the
    // previous scene's; that fits as long as scene id texts keep the same length.
    DBprintf(DBML_TEST, "SaveGame Test - Info callback called\n");
    *need = xSGWriteStrLen(currSceneStr);
    *reserve = *need * 2;
    DBprintf(DBML_TEST, "SaveGame Test - Info Requesting %d (max: %d)\n", *need, *reserve);
    return 1;
}

s32 xSGT_SaveProcCB(void*, st_XSAVEGAME_DATA* instance, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    // The text is refreshed at the moment of writing, so the block holds the scene of this save
    // and not the one the info callback measured.
    CopyText(currSceneStr, sizeof(currSceneStr), xUtil_idtag2string(startSceneID, 0));
    const s32 len = (s32)std::strlen(currSceneStr);
    const s32 amy = xSGWriteData(instance, wctxt, currSceneStr, 1, len);
    xASSERTMSG(amy == len, "(amy == (S32)strlen(currSceneStr))");
    // One more than the characters written, so four characters give 5 and the result is above zero
    // even if nothing was written.
    return amy + 1;
}

s32 xSGT_LoadLoadCB(void*, st_XSAVEGAME_DATA* instance, st_XSAVEGAME_READCONTEXT* rctxt, u32, s32)
{
    char buffer[32] = {};
    const s32 want = (s32)std::strlen(currSceneStr);
    const s32 amy = xSGReadData(instance, rctxt, buffer, 1, want);
    xASSERTMSG(amy == want, "(amy == (S32)strlen(currSceneStr))");
    // The buffer starts zeroed, so a short read or a terminator inside the data makes `got`
    // smaller than `want` and the block is refused.
    const s32 got = (s32)strnlen(buffer, sizeof(buffer) - 1);
    if (got == want && KnownScene(buffer, got))
    {
        DBprintf(DBML_TEST, "GameData Loaded Compared OK\n");
        CopyText(sceneRead, sizeof(sceneRead), buffer);
        // zSaveLoad_LoadGame checks this flag after the wrap-up; without it the load counts as
        // damaged even if the other blocks were read.
        sRoomTaken = true;
        return 1;
    }
    DBprintf(DBML_TEST, "GameData Load Comparison Failed\n");
    return 0;
}

// ---- The "PREF" client ----------------------------------------------------------

s32 xSGT_SaveInfoPrefsCB(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    *need = k_prefsBytes;
    *reserve = k_prefsReserve;
    // Like the "ROOM" info callback, this one is also called with a null instance to work out the
    // file size.
    DBprintf(DBML_TEST, "SaveGame Prefs - Info Requesting %d (max: %d)\n", *need, *reserve);
    return 1;
}

s32 xSGT_SaveProcPrefsCB(void*, st_XSAVEGAME_DATA* instance, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    f32 music = xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP);
    f32 sfx = xSndMixerGetVolume(xSndMixerFader_SFX_GROUP);
    DBprintf(DBML_TEST, "SaveGame Prefs - Process callback called\n");
    // The options are widened to s32 so that each value takes 4 bytes in the block.
    // xSGT_LoadPrefsCB reads them by position, so the order of the writes below is the file
    // format.
    s32 mode = (s32)gSnd.sndMode;
    s32 vib1 = globals.option_vibration_p1;
    s32 vib2 = globals.option_vibration_p2;
    s32 subtitles = globals.option_subtitles;
    s32 sum = 0;
    s32 amy = xSGWriteData(instance, wctxt, &mode, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    amy = xSGWriteData(instance, wctxt, &music, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    amy = xSGWriteData(instance, wctxt, &sfx, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    amy = xSGWriteData(instance, wctxt, &vib1, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    amy = xSGWriteData(instance, wctxt, &vib2, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    amy = xSGWriteData(instance, wctxt, &subtitles, 1);
    xASSERTMSG(amy == 1, "(amy==1)");
    sum += amy;
    // Six complete writes add up to 6, so the result is 7.
    return sum + 1;
}

namespace
{
// A saved option is 0 or 1; a volume 0..1 (not a number keeps the setting).
s32 ClampOption(s32 v)
{
    return v != 0 ? 1 : 0;
}

void ApplyVolume(xSndMixerFaderName fader, f32 v)
{
    // Both comparisons of the clamp below are false for NaN, so without this test it would go
    // through to the mixer.
    if (std::isnan(v))
    {
        return;
    }
    xSndMixerSetVolume(fader, v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
}

void RumbleFor(bool on, s32 port)
{
    // Port -1 stands for no pad, and testing it first keeps it from reaching xTRCPadIsPort.
    if (on && port != -1 && xTRCPadIsPort(port, TRC_PadActive))
    {
        xPadRumbleEnable(port, 1);
    }
}
} // namespace

s32 xSGT_LoadPrefsCB(void*, st_XSAVEGAME_DATA* instance, st_XSAVEGAME_READCONTEXT* rctxt, u32, s32)
{
    s32 mode = 0;
    f32 music = 0.0f;
    f32 sfx = 0.0f;
    s32 vib1 = 0;
    s32 vib2 = 0;
    s32 subtitles = 0;
    // Each setting is applied only if its own read delivers a value, so a block that ends early
    // leaves the remaining settings as they are.
    if (xSGReadData(instance, rctxt, &mode, 1) == 1)
    {
        // Mono on either side keeps the current mode; other modes past Dolby
        // are not modes.
        if (mode > (s32)xSndMode_Dolby)
        {
            mode = (s32)xSndMode_Dolby;
        }
        if (gSnd.sndMode != xSndMode_Mono && mode > (s32)xSndMode_Mono)
        {
            xSndSetMode((xSndMode)mode);
        }
    }
    if (xSGReadData(instance, rctxt, &music, 1) == 1)
    {
        ApplyVolume(xSndMixerFader_MUSIC_GROUP, music);
    }
    if (xSGReadData(instance, rctxt, &sfx, 1) == 1)
    {
        ApplyVolume(xSndMixerFader_SFX_GROUP, sfx);
    }
    if (xSGReadData(instance, rctxt, &vib1, 1) == 1)
    {
        globals.option_vibration_p1 = (u8)ClampOption(vib1);
    }
    if (xSGReadData(instance, rctxt, &vib2, 1) == 1)
    {
        globals.option_vibration_p2 = (u8)ClampOption(vib2);
    }
    if (xSGReadData(instance, rctxt, &subtitles, 1) == 1)
    {
        globals.option_subtitles = ClampOption(subtitles);
    }
    // RumbleFor only ever switches rumble on, so all four ports are switched off first. Otherwise
    // a pad whose saved option is off would keep the rumble it had.
    for (s32 pad = 0; pad < 4; pad++)
    {
        xPadRumbleEnable(pad, 0);
    }
    RumbleFor(globals.option_vibration_p1 != 0, xTRCPadGetPort_Player1());
    RumbleFor(globals.option_vibration_p2 != 0, xTRCPadGetPort_Player2());
    return 1;
}

// ---- The size of a save -----------------------------------------------------------

s32 zSaveLoad_GameDataBytes()
{
    // The leader record and the two game blocks, then the serializer's: its
    // version, every claimed sandbox and the fill block, whose reserve makes
    // the sandboxes' share the whole serializer buffer. The sandboxes a save
    // writes are those claimed now: the scene's start read (and so claimed)
    // every one that the scene's save writes.
    s32 bytes = k_dataHeaderBytes;
    bytes += k_blockHeaderBytes + k_XSG_LEADER_RESERVE;
    // The info callbacks fill both values, but only the reserve counts towards the total. "PREF"
    // therefore adds 12 + 48 = 60 bytes, not 12 + 24.
    s32 need = 0;
    s32 reserve = 0;
    xSGT_SaveInfoCB(nullptr, nullptr, &need, &reserve);
    bytes += k_blockHeaderBytes + reserve;
    xSGT_SaveInfoPrefsCB(nullptr, nullptr, &need, &reserve);
    bytes += k_blockHeaderBytes + reserve;
    bytes += k_blockHeaderBytes + 4;                        // "SVID"
    bytes += k_blockHeaderBytes + xSerial_buf_bytcnt() + 8; // sandboxes and "SFIL"
    bytes += k_blockHeaderBytes * xSerial_claimed_count();  // a header per sandbox
    return bytes;
}

// ---- Save and load ---------------------------------------------------------------

s32 zSaveLoad_SaveSteps(st_XSAVEGAME_DATA* instance, s32 gslot, s32 maxLabel, en_XSG_WHYFAIL* reason)
{
    bool ok = true;
    if (globals.sceneCur != nullptr)
    {
        // Puts the scene's current state into the serializer's sandboxes, which must happen before
        // the serializer's data is processed into the file.
        zSceneSave(globals.sceneCur);
    }
    // `ok` stands on the right in these three lines, so every client is registered even after an
    // earlier one failed. From xSGSetup on it stands on the left and a failure skips the step.
    ok = ZSL_CHECK(xSGAddSaveClient(instance, k_tagRoom, nullptr, xSGT_SaveInfoCB, xSGT_SaveProcCB)) && ok;
    ok = ZSL_CHECK(xSGAddSaveClient(instance, k_tagPrefs, nullptr, xSGT_SaveInfoPrefsCB, xSGT_SaveProcPrefsCB)) && ok;
    ok = ZSL_CHECK(xSerial_svgame_register(instance, XSG_MODE_SAVE)) && ok;
    char label[256] = {};
    const char* area = zSceneGetLevelName(startSceneID);
    xASSERTMSG(std::strlen(area) < (size_t)maxLabel, "strlen(area) < 256");
    // The label is cut to the smaller of `maxLabel` and the buffer: the autosave allows 64
    // characters with the terminator, the save screen 256.
    std::snprintf(label, (size_t)maxLabel < sizeof(label) ? (size_t)maxLabel : sizeof(label), "%s", area);
    ok = ok && ZSL_CHECK(xSGSetup(instance, gslot, label, zSceneCalcProgress(), 0, zSceneGetLevelIndex()));
    bool saved = false;
    if (ok)
    {
        ok = ZSL_CHECK(xSGProcess(instance));
        if (ok)
        {
            // `reason` may be null, as it is for the autosave, so it is only passed on and must
            // not be dereferenced here.
            const en_XSGASYNC_STATUS status = xSGAsyncStatus(instance, 1, reason, nullptr);
            PrintStatus(status, true);
            saved = status == XSG_ASTAT_SUCCESS;
        }
    }
    // Wrap-up depends on processing having started, not on its status, so it also runs after a bad
    // save. The final result needs both to have gone well.
    if (ok)
    {
        ok = ZSL_CHECK(xSGWrapup(instance) != 0);
    }
    return ok && saved ? 1 : 0;
}

s32 zSaveLoad_SaveGame()
{
    startSceneID = globals.sceneCur != nullptr ? globals.sceneCur->sceneID : 0;
    const s32 target = CardtoTgt(currentCard);
    const s32 gslot = currentGame;
    // Set before anything can fail, because it names the card of the last attempt and not of the
    // last success.
    autoSaveCard = currentCard;
    en_XSG_WHYFAIL reason = XSG_WHYERR_NONE;

    st_XSAVEGAME_DATA* instance = zSaveLoadSGInit(XSG_MODE_SAVE);
    if (!ZSL_CHECK(instance != nullptr))
    {
        return SL_ERROR;
    }
    // From here on the instance is open, and each return has to release it first.
    if (!xSGCheckMemoryCard(instance, currentCard))
    {
        DBprintf(DBML_DBG, "zSaveLoad_SaveGame: no card in slot %d\n", currentCard);
        zSaveLoadSGDone(instance);
        return SL_YANKED;
    }
    bool ok = ZSL_CHECK(xSGTgtSelect(instance, target));
    xSGGameSet(instance, gslot);
    s32 saved = 0;
    if (ok)
    {
        saved = zSaveLoad_SaveSteps(instance, gslot, 256, &reason);
        ok = saved != 0;
    }
    // Checked before the result of the save is looked at, so a card pulled out midway is reported
    // as SL_YANKED and not as a general error.
    if (!xSGCheckMemoryCard(instance, currentCard))
    {
        DBprintf(DBML_DBG, "zSaveLoad_SaveGame: card in slot %d went during the save\n", currentCard);
        zSaveLoadSGDone(instance);
        return SL_YANKED;
    }
    // The release stands left of `&& ok` so that it also runs after a failed save.
    ok = ZSL_CHECK(zSaveLoadSGDone(instance)) && ok;

    XSGAutoData* cache = xSGAutoSave_GetCache();
    if (ok && saved)
    {
        // The physical slot from the card state: the instance is released.
        st_XSAVEGAME_DATA* probe = xSGInit(XSG_MODE_LOAD);
        const s32 phys = probe != nullptr ? xSGTgtPhysSlotIdx(probe, target) : currentCard;
        if (probe != nullptr)
        {
            xSGDone(probe);
        }
        // The physical slot is stored beside the target number because the autosave finds its card
        // again by that slot, even if the card's target number has changed since.
        cache->SetCache(target, gslot, phys);
        globals.autoSaveFeature = 1;
        return SL_TRUE;
    }
    cache->Discard();
    // A failure before xSGAsyncStatus ran, such as a refused setup, leaves the reason at
    // XSG_WHYERR_NONE and so ends in SL_ERROR.
    switch (reason)
    {
    case XSG_WHYERR_DAMAGE:
    case XSG_WHYERR_OTHER:
        return SL_DAMAGED;
    case XSG_WHYERR_NOCARD:
    case XSG_WHYERR_CARDYANKED:
        return SL_YANKED;
    default:
        return SL_ERROR;
    }
}

s32 zSaveLoad_LoadGame()
{
    // Judged by the slot table and not by the card, so the row must be filled beforehand; a row
    // that was only cleared has an empty label and gives SL_DAMAGED.
    if (currentGame < 0 || currentGame >= MAX_GAMESLOTS || !IsValidName(zSaveLoadGameTable[currentGame].label))
    {
        return SL_DAMAGED;
    }
    const s32 target = CardtoTgt(currentCard);
    autoSaveCard = currentCard;
    en_XSG_WHYFAIL reason = XSG_WHYERR_NONE;
    // Must be cleared before each load, or the flag of an earlier one would hide a missing "ROOM"
    // block.
    sRoomTaken = false;
    st_XSAVEGAME_DATA* instance = zSaveLoadSGInit(XSG_MODE_LOAD);
    if (!ZSL_CHECK(instance != nullptr))
    {
        return SL_ERROR;
    }
    bool ok = ZSL_CHECK(xSGTgtSelect(instance, target));
    xSGGameSet(instance, currentGame);
    // Unlike in zSaveLoad_SaveSteps, the first failure here skips all remaining steps up to the
    // release.
    ok = ok && ZSL_CHECK(xSGAddLoadClient(instance, k_tagRoom, nullptr, xSGT_LoadLoadCB));
    ok = ok && ZSL_CHECK(xSGAddLoadClient(instance, k_tagPrefs, nullptr, xSGT_LoadPrefsCB));
    ok = ok && ZSL_CHECK(xSerial_svgame_register(instance, XSG_MODE_LOAD));
    ok = ok && ZSL_CHECK(xSGSetup(instance));
    bool loaded = false;
    if (ok)
    {
        ok = ZSL_CHECK(xSGProcess(instance));
        if (ok)
        {
            const en_XSGASYNC_STATUS status = xSGAsyncStatus(instance, 1, &reason, nullptr);
            PrintStatus(status, false);
            loaded = status == XSG_ASTAT_SUCCESS;
        }
    }
    if (ok)
    {
        const s32 wrap = xSGWrapup(instance);
        // A wrap-up of 1 without an accepted "ROOM" block sets XSG_WHYERR_OTHER and ends in
        // SL_DAMAGED. A wrap-up of 0 with the block accepted also fails the load, but leaves the
        // reason as the status call gave it.
        if (wrap < 0 || !sRoomTaken)
        {
            reason = XSG_WHYERR_OTHER;
        }
        ok = ZSL_CHECK(wrap > 0 && sRoomTaken);
    }
    ok = ZSL_CHECK(zSaveLoadSGDone(instance)) && ok;

    XSGAutoData* cache = xSGAutoSave_GetCache();
    if (ok && loaded)
    {
        st_XSAVEGAME_DATA* probe = xSGInit(XSG_MODE_LOAD);
        const s32 phys = probe != nullptr ? xSGTgtPhysSlotIdx(probe, target) : currentCard;
        if (probe != nullptr)
        {
            xSGDone(probe);
        }
        cache->SetCache(target, currentGame, phys);
        globals.autoSaveFeature = 1;
        if (globals.sceneCur != nullptr)
        {
            // The running scene takes over the loaded data only after the whole load has succeeded
            // and the instance is released, so a failed load does not reach it here.
            zSceneLoad(globals.sceneCur);
        }
        return SL_TRUE;
    }
    cache->Discard();
    return reason == XSG_WHYERR_OTHER ? SL_DAMAGED : SL_ERROR;
}
