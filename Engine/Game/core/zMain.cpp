// The main module: its globals and the start-up steps that the program
// entry (main.cpp) runs.

#include "zMain.h"

#include "iFile.h"
#include "zEvent.h"
#include "iMemMgr.h"
#include "iSystem.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xFile.h"
#include "xIni.h"
#include "xOutput.h"
#include "xRegion.h"
#include "xScrFx.h"
#include "xSnd.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTextBox.h"
#include "xstransvc.h"
#include "zConfig.h"
#include "zDispatcher.h"
#include "zEconomics.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zGrid.h"
#include "zMiniME.h"
#include "zTalkBox.h"
#include "zUIQuorvalians.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#ifdef X_DEBUG
#include "iTime.h"
#endif

// Both menu ids hold these defaults until zMainParseINIGlobals replaces them from the MNUS key and
// the MNUI or MNUD key.
u32 SCENE_ID_MNU_START = xFourCC("MNUS");
u32 SCENE_ID_MNU_INGAME = xFourCC("MNUI");
// Each entry is two characters and a terminator. Only the first gCountryCodeCount entries hold
// codes from the current configuration.
char gCountryCodes[gMaxCountryCodes][3];
s32 gCountryCodeCount = 0;
s32 ShowMenuOnBoot = 1;

// Points the engine at the game's record and sets the fields that must not start at zero. The
// frame time is scaled by timeMultiplier, so a zero there would stop time; the target gets the
// same value so that the multiplier has nowhere to drift.
void zMainInitGlobals()
{
    xglobals = &globals;
    globals.timeMultiplier = 1.0f;
    globals.timeMultiplierTarget = 1.0f;
    globals.sceneFirst = 1;
#ifdef X_DEBUG
    const iTime now = iTimeGetMeasure();
    DBprintf(DBML_DBG, "globals inited in %s at %f (%ld).\n", __FUNCTION__, static_cast<double>(iTimeDiffSec(now)),
             static_cast<long>(now));
#endif
}

void zMainSetNTSC()
{
    gVidMode = 0;
}

void zMainSetPAL()
{
    gVidMode = 1;
}

void zMainOutputMgrSetup()
{
#ifdef X_DEBUG
    // Every channel prints errors; "GAME" prints everything and "PACKER"
    // warnings too. Info and babble elsewhere print nowhere.
    xOutSetSev(xOutSevErr);
    static const char* const quiet[] = {
        "zMain.cpp", "zGame.cpp", "zMenu.cpp", "zScene.cpp", "PAD",  "PACKER", "FONT", "FILE",   "PAR",
        "ANIM",      "COLLIS",    "SOUND",     "CAMERA",     "ENV",  "BSP",    "HUD",  "PLAYER", "ENT",
        "PLAT",      "MOVP",      "PICKUP",    "EVENT",      "MATH", "UTIL",   "GRID", "GROUP",  "SAVE",
    };
    for (const char* name : quiet)
    {
        xOutEnable(name, xOutSevIgnore);
    }
    xOutEnable("GAME", xOutSevForce);
    static const char* const npc[] = {
        "QyvMemData", "NPCSpawner", "NPCTypesModule", "NPCGoals", "NPCModes", "NPCManager",
    };
    for (const char* name : npc)
    {
        xOutEnable(name, xOutSevIgnore);
    }
    // PACKER is also in the quiet list, so this line must follow that loop to have the last word.
    xOutEnable("PACKER", xOutSevWarn);

    const iTime now = iTimeGetMeasure();
    xOutInfo("zMain.cpp", "xOutputMgr set up in %s at %f (%ld).\n", __FUNCTION__,
             static_cast<double>(iTimeDiffSec(now)), static_cast<long>(now));
#endif
}

namespace
{
// A configuration file larger than this is refused: it cannot be a real
// one, and parsing it would take more memory than start-up can spare.
constexpr u32 k_IniSizeMax = 512 * 1024;

// The soak list made from a BOOT list of scene ids (one block: the pointer
// list, then the ids), or null.
char** sBootList = nullptr;

// Any non-zero number counts as on, so "2" and "-1" both give true; def applies when the key is
// absent.
bool Flag(xIniFile* ini, const char* key, s32 def)
{
    return xIniGetInt(ini, key, def) != 0;
}

// Copies a string setting into its field; a value too long for the field is
// cut and reported.
void CopySetting(char* dst, size_t size, const char* value, const char* key)
{
    size_t len = std::strlen(value);
    if (len >= size)
    {
        DBprintf(DBML_WARN, "%s: value of %u characters cut to %u\n", key, (unsigned)len, (unsigned)(size - 1));
        // One byte is kept for the terminator: with a 32-byte field, a value of 40 characters
        // keeps its first 31.
        len = size - 1;
    }
    std::memcpy(dst, value, len);
    dst[len] = '\0';
}

// Packs four characters with the first in the highest byte: "MNUS" becomes 0x4D4E5553. The u8
// casts keep a character above 127 from sign-extending over its neighbours. The caller must supply
// at least four readable characters.
u32 PackSceneID(const char* id)
{
    return ((u32)(u8)id[0] << 24) | ((u32)(u8)id[1] << 16) | ((u32)(u8)id[2] << 8) | (u32)(u8)id[3];
}

// A menu scene id from its key: the value's first four characters, or the
// default when the value has fewer.
u32 MenuSceneID(xIniFile* ini, const char* key, const char* def)
{
    const char* value = xIniGetString(ini, key, def);
    if (std::strlen(value) < 4)
    {
        DBprintf(DBML_WARN, "%s: scene id \"%s\" is not 4 characters; %s used\n", key, value, def);
        value = def;
    }
    return PackSceneID(value);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// toupper is undefined for negative values other than EOF, and plain char may be signed, hence the
// cast to unsigned char.
char Upper(char c)
{
    return (char)std::toupper((unsigned char)c);
}

// Frees the list that ReadBoot allocated, and does nothing if there is none. soaklevels is cleared
// only when it points at this block, so a walk over allsoaklevels keeps its table while a BOOT
// list leaves no dangling pointer.
void FreeBootList()
{
    if (sBootList != nullptr)
    {
        if (soaklevels == sBootList)
        {
            soaklevels = nullptr;
        }
        iMemMgrFree(sBootList);
        sBootList = nullptr;
    }
}

// BOOT: "soak" and "audiomasher" walk every mapped scene; anything else is
// a list of scene ids, of which the first is the boot scene and more than
// one make a soak walk. Returns true when the soak list is the scene
// table's, whose first scene is known only after the scene mapping.
bool ReadBoot(const char* value)
{
    if (xStricmp(value, "soak") == 0 || xStricmp(value, "audiomasher") == 0)
    {
        gSoak = 1;
        // No memory is allocated on this path: the walk uses the shared table, which sBootList
        // must never own because FreeBootList would try to free it.
        soaklevels = allsoaklevels;
        if (xStricmp(value, "audiomasher") == 0)
        {
            enableAudioAnnihilator = 1;
        }
        return true;
    }

    static const char k_Separators[] = " \t,";
    u32 num_levels = 0;
    // First pass: counts the words so that one allocation can hold everything. Runs of separators
    // count once and trailing ones add nothing, so "AAAA, BBBB " gives 2.
    for (const char* p = value; *p;)
    {
        while (*p && std::strchr(k_Separators, *p))
        {
            p++;
        }
        if (*p)
        {
            num_levels++;
        }
        while (*p && !std::strchr(k_Separators, *p))
        {
            p++;
        }
    }

    // Room for one pointer per word plus the closing null, followed by five bytes per id. Two ids
    // with 8-byte pointers take 3 * 8 + 2 * 5 = 34 bytes.
    const u32 listBytes = (num_levels + 1) * (u32)sizeof(char*);
    char** list = (char**)iMemMgrMalloc(listBytes + num_levels * 5, 0);
    if (list == nullptr)
    {
        DBprintf(DBML_WARN, "BOOT: no memory for %u scene ids\n", (unsigned)num_levels);
        return false;
    }
    // The pointers come first because they need the block's alignment; the id characters can start
    // at any address.
    char* ids = (char*)list + listBytes;

    int level_count = 0;
    for (const char* p = value; *p;)
    {
        while (*p && std::strchr(k_Separators, *p))
        {
            p++;
        }
        const char* start = p;
        while (*p && !std::strchr(k_Separators, *p))
        {
            p++;
        }
        const size_t len = (size_t)(p - start);
        // An empty word appears only when separators end the value. p is then at the terminator,
        // so continue also ends the loop.
        if (len == 0)
        {
            continue;
        }
        if (len != 4)
        {
            DBprintf(DBML_WARN, "boot filename %.*s is incorrect length (must be %d characters)\n", (int)len, start, 4);
            continue;
        }
        // Ids are packed by accepted count, not by word position: the third accepted one starts at
        // ids + 10.
        char* id = ids + 5 * level_count;
        std::memcpy(id, start, 4);
        id[4] = '\0';
        list[level_count++] = id;
    }
    list[level_count] = nullptr;
    xASSERT(level_count == (int)num_levels);

    // Ownership is recorded before the empty-list return below, so that FreeBootList can still
    // release a block that holds no scene.
    sBootList = list;
    if (level_count == 0)
    {
        DBprintf(DBML_WARN, "BOOT: \"%s\" names no scene; no boot scene\n", value);
        return false;
    }
    // Upper-cases the first id inside the list itself, so that sceneStart and the first entry of
    // soaklevels agree.
    for (int i = 0; i < 4; i++)
    {
        list[0][i] = Upper(list[0][i]);
    }
    // Five bytes take the terminator along with the four characters.
    std::memcpy(globals.sceneStart, list[0], 5);
    soaklevels = list;
    // A single id sets the boot scene and soaklevels but leaves gSoak alone; it takes a second id
    // to turn the soak walk on.
    if (level_count > 1)
    {
        gSoak = 1;
    }
    return false;
}

// One ScenePlayerMapping line: a scene id, then up to four player tags,
// each four characters, upper-cased. The scene joins the scene table.
void ReadScenePlayerMapping(const char* value)
{
    // The line " hb01 abcd efgh" adds scene HB01 and maps the tags ABCD and EFGH to it. A bad tag
    // ends the line, but the scene and the tags before it stay registered.
    const char* p = value;
    while (IsBlank(*p))
    {
        p++;
    }
    char scene[4];
    for (int i = 0; i < 4; i++)
    {
        // Testing each character before moving to the next stops the read at the terminator of a
        // short value.
        if (p[i] == '\0')
        {
            DBprintf(DBML_WARN, "ScenePlayerMapping: \"%s\" has no four-character scene id; line ignored\n", value);
            return;
        }
        scene[i] = Upper(p[i]);
    }
    p += 4;
    const u32 sceneID = PackSceneID(scene);
    zUIAddScene(sceneID);

    // Tags are taken four characters at a time and blanks between them are optional, so "ABCDEFGH"
    // reads as two tags.
    for (int tags = 0;; tags++)
    {
        while (IsBlank(*p))
        {
            p++;
        }
        if (*p == '\0')
        {
            return;
        }
        // This test comes after the end-of-line test, so a line with exactly the maximum number of
        // tags and trailing blanks gives no warning.
        if (tags == COUNT_MAX_SCENE_PLAYERS)
        {
            DBprintf(DBML_WARN, "ScenePlayerMapping: scene %.4s has more than %d players; \"%s\" ignored\n", scene,
                     (int)COUNT_MAX_SCENE_PLAYERS, p);
            return;
        }
        char tag[4];
        for (int i = 0; i < 4; i++)
        {
            if (p[i] == '\0')
            {
                DBprintf(DBML_WARN,
                         "ScenePlayerMapping: player tag \"%s\" of scene %.4s is not 4 characters; ignored\n", p,
                         scene);
                return;
            }
            tag[i] = Upper(p[i]);
        }
        p += 4;
        zConfig_setScenePlayer_MapEntry(sceneID, PackSceneID(tag));
    }
}

// Sets the video mode, frame buffer size and refresh timing together from one choice. A missing
// key reads as an empty string, which matches neither name, so it reports the failure and takes
// the NTSC path like an unknown name does.
void ReadVideoSystem(xIniFile* ini)
{
    const char* video = xIniGetString(ini, "VideoSystem", "");
    bool pal = false;
    if (xStricmp(video, "PAL") == 0)
    {
        pal = true;
    }
    else if (xStricmp(video, "NTSC") != 0)
    {
        xFAIL("VideoSystem: VideoSystem not defined. NTSC used as default.");
    }
    u32 width = 0;
    u32 height = 0;
    iSystemGetWidthHeight(&width, &height, pal);
    FB_XRES = width;
    FB_YRES = height;
    if (pal)
    {
        zMainSetPAL();
        VBLANKS_PER_SEC = 50.0f;
    }
    else
    {
        zMainSetNTSC();
        VBLANKS_PER_SEC = 60.0f;
    }
    FB_DEPTH = 24;
    // Derived after the rate is chosen: 1 / 50 = 0.02 seconds for PAL, 1 / 60 or about 0.0167 for
    // NTSC.
    SECS_PER_VBLANK = 1.0f / VBLANKS_PER_SEC;
}

// Needs the video mode to be set already, because the fallback code depends on it: UK for PAL, US
// otherwise. An absent key takes the fallback silently; only a non-empty invalid one is reported.
void ReadDefaultRegion(xIniFile* ini)
{
    const char* region = xIniGetString(ini, "DefaultRegion", "");
    char code[3];
    if (xRegionCodeIsValid(region))
    {
        CopySetting(code, sizeof(code), region, "DefaultRegion");
    }
    else
    {
        if (region[0] != '\0')
        {
            xFAIL("Region badly defined. Using US/UK as default.");
        }
        std::strcpy(code, zMainIsPAL() ? "UK" : "US");
    }
    xSTSetLocalizationCode(code);
    xSTAddToDiscLanguageConfig(xRegionString(code));

    // The enum is read back after xSTSetLocalizationCode, so the choices below follow the code
    // just set, including a fallback one.
    const xRegion local = xSTGetLocalizationEnum();
    xtextbox::set_japanese_word_breaking(local == eRegionJP);
    if (local == eRegionJP || local == eRegionKR || local == eRegionNL)
    {
        // Overrides the option_subtitles setting for these three regions, whatever the
        // configuration says. It is never cleared here, so other regions keep the configured
        // value.
        globals.option_subtitles = 1;
    }
}
} // namespace

// Walks the repeated LanguageSetting keys and appends to gCountryCodes. The count is not reset
// here; zMainReadINI does that first, otherwise a second reading would add to the earlier codes.
void zMainLanguageSelectionINI(xIniFile* ini)
{
    s32 index = 0;
    for (;;)
    {
        const char* value = xIniGetString(ini, "LanguageSetting", nullptr, index);
        if (index == -1 || value == nullptr)
        {
            break;
        }
        xASSERT(gCountryCodeCount <= gMaxCountryCodes);
        if (gCountryCodeCount >= gMaxCountryCodes)
        {
            DBprintf(DBML_WARN, "LanguageSetting: at most %d languages; \"%s\" ignored\n", (int)gMaxCountryCodes,
                     value);
            // The loop goes on instead of stopping, so that each surplus language is reported by
            // name.
            continue;
        }
        char* code = gCountryCodes[gCountryCodeCount++];
        code[0] = value[0];
        // An empty value has no second character to read, so both places become terminators. A
        // longer value keeps its first two characters: "ENG" is stored as "EN".
        code[1] = value[0] ? value[1] : '\0';
        code[2] = '\0';
        xSTAddToDiscLanguageConfig(xRegionString(code));
    }
}

// Reads the settings that go into globals and a few engine variables. The order matters in places:
// the video system precedes the default region, and the scene mappings precede the call that
// closes their list.
void zMainParseINIGlobals(xIniFile* ini)
{
    zGlobalSettings& settings = globals.settings;

    xScrFxLetterBoxSetSize(xIniGetFloat(ini, "ScrFxLetterBoxSize", 0.0f));
    // Only the low eight bits are kept, so out-of-range values wrap and are not clamped: 300
    // becomes 44.
    xScrFxLetterBoxSetAlpha((u8)(xIniGetInt(ini, "ScrFxLetterBoxAlpha", 255) & 0xFF));
    settings.TakeDamage = (u32)xIniGetInt(ini, "g.TakeDamage", 1);
    settings.AccelScripts = (u32)xIniGetInt(ini, "g.AccelScripts", 0);
    settings.DamageInvincibility = xIniGetFloat(ini, "g.DamageInvincibility", 5.0f);
    settings.Gravity = xIniGetFloat(ini, "g.Gravity", 30.0f);
    // The key is in degrees and the field in radians: the default 75 becomes about 1.309.
    settings.CameraFOV = xIniGetFloat(ini, "g.CameraFOV", 75.0f) * 0.017453292f;
    globals.noMovies = (u32)xIniGetInt(ini, "NoMovies", 0);
    gDrawInvisibleWalls = xIniGetInt(ini, "gDrawInvisibleWalls", 0);
    globals.option_vibration_p1 = (u8)xIniGetInt(ini, "option_vibration_p1", 0);
    // Must be read before ReadDefaultRegion, which may force subtitles on; read afterwards, it
    // would undo that.
    globals.option_subtitles = xIniGetInt(ini, "option_subtitles", 0);

    GCN_DEMO_PARAM = xIniGetInt(ini, "GCNDemo", 0);
    // GCNDemo picks which key is read, so a demo run ignores MNUI and a normal run ignores MNUD.
    SCENE_ID_MNU_INGAME = GCN_DEMO_PARAM ? MenuSceneID(ini, "MNUD", "MNUD") : MenuSceneID(ini, "MNUI", "MNUI");
    SCENE_ID_MNU_START = MenuSceneID(ini, "MNUS", "MNUS");

    ReadVideoSystem(ini);
    ReadDefaultRegion(ini);

    s32 index = 0;
    for (;;)
    {
        const char* value = xIniGetString(ini, "ScenePlayerMapping", nullptr, index);
        if (index == -1 || value == nullptr)
        {
            break;
        }
        ReadScenePlayerMapping(value);
    }
    // Called once, after the last mapping line, since ReadScenePlayerMapping adds a scene on each
    // valid line.
    zUIAllScenesAdded();

    ztalkbox::load_settings(*ini);

    ShowMenuOnBoot = xIniGetInt(ini, "ShowMenuOnBoot", 1);
    globals.showMenuOnBoot = ShowMenuOnBoot != 0;
    globals.asyncLoadingScreen = xIniGetInt(ini, "AsyncLoadingScreen", 1);
    globals.asyncLoadingFlags = xIniGetInt(ini, "AsyncLoadingFlags", 0);
    globals.skipAnimViewer = Flag(ini, "SkipAnimViewer", 1);
    // A run started from the launcher ignores the SkipAsserts key and leaves this off.
    globals.skipAsserts = globals.fromLauncher ? 0 : Flag(ini, "SkipAsserts", 0);

    const s32 demoType = xIniGetInt(ini, "DemoType", 0);
    // The range is checked before the cast, so demoType holds only one of the four named values: a
    // setting of 4 becomes zDT_NONE.
    if (demoType < zDT_NONE || demoType > zDT_OPM)
    {
        DBprintf(DBML_WARN, "DemoType: %d is no demo type; 0 used\n", (int)demoType);
        globals.demoType = zDT_NONE;
    }
    else
    {
        globals.demoType = (zGlobalDemoType)demoType;
    }
    globals.bAllowMasterCheats = 1;
    globals.FlashWIP = Flag(ini, "FlashWIP", 0);

    CopySetting(globals.startDebugMode, sizeof(globals.startDebugMode), xIniGetString(ini, "DebugMode", ""),
                "DebugMode");
    if (globals.startDebugMode[0] != '\0')
    {
        xDebugModeSetByName(globals.startDebugMode);
    }

    const s32 minVSync = xIniGetInt(ini, "minVSyncCnt", 0);
    // Zero, which is also what a missing key gives, becomes 1, so the count is never zero.
    globals.minVSyncCnt = minVSync == 0 ? 1 : (u32)minVSync;
    // The field is one byte, so the idle time runs up to 255 seconds; 256 would wrap to 0, which
    // means off.
    settings.AttractModeDuringGameplay = (u8)xIniGetInt(ini, "AttractModeDuringGameplay", 0);
}

// Call this once the BOOT list is no longer needed: if soaklevels points at that list it is null
// afterwards. Repeated calls are harmless.
void zMainReleaseINI()
{
    FreeBootList();
}

// Opens the file once for its exact size, then loads and parses it, and spreads the settings over
// the game's modules. If the file is missing, too large, unloadable or cannot be parsed, ini stays
// null and the whole settings block is skipped, leaving globals as they were. An empty file still
// runs the block, with each key at its default.
void zMainReadINI(const char* fileName)
{
    u32 fileSize = 0;
    bool exists = false;
    {
        tag_xFile f{};
        if (fileName != nullptr && iFileOpen(fileName, IFILE_READ, &f) == 0)
        {
            exists = true;
            // The exact size is needed twice: to tell an empty or oversized file from a normal
            // one, and to trim the rounded-up load before parsing.
            fileSize = iFileGetSize(&f);
            iFileClose(&f);
        }
    }

    char* text = nullptr;
    u32 loaded = 0;
    xIniFile* ini = nullptr;
    if (!exists)
    {
        DBprintf(DBML_WARN, "zMainReadINI: cannot load %s; built-in settings used\n", fileName ? fileName : "(null)");
        // Among a run's many lines that one is easily missed: the player
        // gets it on standard error too, in every configuration.
        std::fprintf(stderr,
                     "zMain: the configuration file %s is not on the disc; the run goes on with the built-in "
                     "settings\n",
                     fileName ? fileName : "(null)");
    }
    else if (fileSize == 0)
    {
        // An empty file holds no keys: every setting takes its default.
        ini = xIniParse(nullptr, 0);
    }
    else if (fileSize > k_IniSizeMax)
    {
        DBprintf(DBML_WARN, "zMainReadINI: %s is %u bytes, more than %u; not read\n", fileName, (unsigned)fileSize,
                 (unsigned)k_IniSizeMax);
    }
    else
    {
        text = (char*)iFileLoad(fileName, nullptr, &loaded, IFILE_READ);
        if (text == nullptr)
        {
            DBprintf(DBML_WARN, "zMainReadINI: cannot load %s; built-in settings used\n", fileName);
        }
    }

    if (text != nullptr)
    {
        // The load rounds the size up; only the file's own bytes are text.
        ini = xIniParse(text, (s32)(fileSize < loaded ? fileSize : loaded));
        if (ini == nullptr)
        {
            DBprintf(DBML_WARN, "zMainReadINI: no memory to parse %s; built-in settings used\n", fileName);
        }
    }

    if (ini != nullptr)
    {
        zUIQuorvaliansInitINI(ini);
        // The player map and the language count are cleared first because the readers below only
        // add to them.
        zConfig_resetScenePlayerMap();
        gCountryCodeCount = 0;

        const char* path = xIniGetString(ini, "PATH", nullptr);
        // Without a PATH key the current file path is left alone.
        if (path != nullptr)
        {
            iFileSetPath(path);
        }

        // The list of an earlier reading has to go before ReadBoot stores a new one in sBootList,
        // or the old block would be lost.
        FreeBootList();
        bool soakAllScenes = false;
        bool bootAudioMasher = false;
        const char* boot = xIniGetString(ini, "BOOT", nullptr);
        if (boot != nullptr)
        {
            // Kept for later: with "soak" or "audiomasher" the boot scene is known only once
            // zMainParseINIGlobals has read the mappings.
            soakAllScenes = ReadBoot(boot);
            bootAudioMasher = xStricmp(boot, "audiomasher") == 0;
        }

        globals.MemTrackingLvl = xIniGetInt(ini, "MemTrackingLvl", 0);
        globals.dumpCutscene = (u32)xIniGetInt(ini, "dumpCutscene", 0);
        globals.PlaybackMode = (u32)xIniGetInt(ini, "PlaybackMode", 0);
        CopySetting(globals.PlaybackFile, sizeof(globals.PlaybackFile),
                    xIniGetString(ini, "PlaybackFile", "default.pbk"), "PlaybackFile");

        // An empty dump path stays empty: the dumps then go to the host
        // folder itself.
        CopySetting(gScreenDumpPath, sizeof(gScreenDumpPath) - 1, xIniGetString(ini, "ScreenDumpPath", ""),
                    "ScreenDumpPath");
        // The length is measured on the copied field, after any cut, because the separator goes
        // into that field.
        const size_t dumpLen = std::strlen(gScreenDumpPath);
        if (dumpLen > 0 && gScreenDumpPath[dumpLen - 1] != '/' && gScreenDumpPath[dumpLen - 1] != '\\')
        {
            // The copy was told the field is one byte smaller than it is, so there is room for
            // this separator. In a 64-byte field the text has at most 62 characters, the backslash
            // lands at index 62 and the terminator at 63.
            gScreenDumpPath[dumpLen] = '\\';
            gScreenDumpPath[dumpLen + 1] = '\0';
        }
#ifdef X_DEBUG
        iFileFixAbsolutePath(gScreenDumpPath);
#endif

        globals.PlaybackStartFrame = (u32)xIniGetInt(ini, "PlaybackStartFrame", 0);
        globals.PlaybackEndFrame = (u32)xIniGetInt(ini, "PlaybackEndFrame", 0);
        globals.PlaybackResolution = (u32)xIniGetInt(ini, "PlaybackResolution", 0);
        globals.PlaybackFlashDemo = Flag(ini, "PlaybackFlashDemo", 0);
        globals.ForceCutscene = (s16)xIniGetInt(ini, "ForceCutscene", 0);
        globals.skipAssertWithController = Flag(ini, "SkippableAssert", 0);

        static const char* const k_ProfFuncKeys[6] = {"ProfFuncTriangle", "ProfFuncSquare", "ProfFuncLeft",
                                                      "ProfFuncRight",    "ProfFuncUp",     "ProfFuncDown"};
        // Each profiler key has its own slot, in the order of k_ProfFuncKeys; an absent key stores
        // an empty name.
        for (int i = 0; i < 6; i++)
        {
            CopySetting(globals.profFunc[i], sizeof(globals.profFunc[i]), xIniGetString(ini, k_ProfFuncKeys[i], ""),
                        k_ProfFuncKeys[i]);
        }

        xSndMgr_ParseINI(ini);

        globals.NoMusic = Flag(ini, "NoMusic", 0);
        globals.ForceMono = Flag(ini, "ForceMono", 0);
        // Only mono is forced from here; with the flag off, the sound mode is not touched.
        if (globals.ForceMono)
        {
            xSndSetMode(xSndMode_Mono);
        }
        globals.NoCutscenes = Flag(ini, "NoCutscenes", 0);
        globals.NoPadCheck = Flag(ini, "NoPadCheck", 0);
        enableSuperSoaker = Flag(ini, "SuperSoaker", 0);
        // This assignment replaces what ReadBoot stored, so bootAudioMasher is needed to keep the
        // mode on when BOOT asked for it and the AudioMasher key is absent.
        enableAudioAnnihilator = Flag(ini, "AudioMasher", 0) || bootAudioMasher;
        enableMenuMasher = Flag(ini, "MenuMasher", 0);

        const char* watermark = xIniGetString(ini, "Watermark", nullptr);
        // A missing key leaves the watermark text unchanged, unlike an empty value, which clears
        // it.
        if (watermark != nullptr)
        {
            CopySetting(globals.watermark, sizeof(globals.watermark), watermark, "Watermark");
        }
        globals.watermarkAlpha = (u8)xIniGetInt(ini, "WatermarkAlpha", 48);
        globals.watermarkSize = xIniGetFloat(ini, "WatermarkSize", 40.0f);

        // Runs before zMainParseINIGlobals, so the listed languages join the disc's language
        // configuration ahead of the default region.
        zMainLanguageSelectionINI(ini);
        zMainParseINIGlobals(ini);
        // Has to come after zMainParseINIGlobals, whose scene mappings supply the first scene.
        if (soakAllScenes)
        {
            // The soak walk starts at the first mapped scene.
            if (soaklevels != nullptr && soaklevels[0] != nullptr)
            {
                std::memcpy(globals.sceneStart, soaklevels[0], 5);
            }
            else
            {
                DBprintf(DBML_WARN, "BOOT: soak mode without mapped scenes; no boot scene\n");
            }
        }
        zDispatcherParseINI(ini);
        zGridParseINI(ini);
        zEconomics::Init(ini);

        globals.enableHelperAI = Flag(ini, "EnableHelperAI", 0);
        globals.enableHelperAIAttack = Flag(ini, "EnableHelperAIAttack", 1);
        globals.enableDebugControls = Flag(ini, "EnableDebugControls", 1);
        globals.enableFriendlyFly = Flag(ini, "EnableFriendlyFly", 1);
        globals.enableRealTimeUpdate = Flag(ini, "EnableRealTimeUpdate", 0);
#ifdef X_DEBUG
        // Every event delivery to Events.log in the host folder.
        zEventLogFile(Flag(ini, "EventLog", 0));
#endif
        globals.enableHUD = Flag(ini, "EnableHUD", 0);
        globals.UnlimitedBlasts = Flag(ini, "UnlimitedBlasts", 0);
        static const char* const k_UpgradeKeys[5] = {"M.MeleeUpgrade", "M.SlamUpgrade", "M.ThrowUpgrade",
                                                     "M.HealthUpgrade", "M.SuperMoveUpgrade"};
        // The upgrade levels follow the order of k_UpgradeKeys: melee, slam, throw, health, super
        // move. Each absent key gives level 0.
        for (int i = 0; i < 5; i++)
        {
            globals.initialNiloPowerUp[i] = xIniGetInt(ini, k_UpgradeKeys[i], 0);
        }

        zMiniME::Init(ini);
        // The parsed settings end here, so any string returned by xIniGetString must have been
        // used or copied by now.
        xIniDestroy(ini);
    }

#ifdef X_DEBUG
    const iTime now = iTimeGetMeasure();
    xOutInfo("zMain.cpp", "ini file parsed in %s at %f (%ld).\n", __FUNCTION__, static_cast<double>(iTimeDiffSec(now)),
             static_cast<long>(now));
#endif
    // The text is freed after the ini is destroyed, so it stays available for as long as the
    // parsed settings are in use. It is null for an empty, refused or missing file.
    if (text != nullptr)
    {
        iFileFree(text);
    }
}
