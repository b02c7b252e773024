/*
 * Supplies game state to conditionals and to text markup. Numeric variables are callbacks in
 * zVarEntryTable that take an object pointer, which many ignore, and return an integer; zVarInit
 * adds a hash of each name. Text variables are functions listed in vars, found by name through
 * find_var and var_text and placed in a text box by parse_tag_var, which var_init registers for
 * the var tag. Reading a prompt answer also consumes it. Texts formatted here live in a static
 * buffer per variable, so such a pointer keeps its text until that variable is read again.
 */
#include "zVar.h"

#include "iSystem.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xSaveGame.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xTRC.h"
#include "xText.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zConfig.h"
#include "zCounter.h"
#include "zEconomics.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMenu.h"
#include "zPlayer.h"
#include "zReference.h"
#include "zSaveLoad.h"
#include "zScene.h"
#include "zTimer.h"
#include "zUIQuorvalians.h"

#include <cstdio>
#include <cstring>

namespace
{
// The object a conditional hands over is the head of a level object.
xBase* AsBase(void* object)
{
    return static_cast<xBase*>(object);
}

u32 CurrentSceneID()
{
    return globals.sceneCur != nullptr ? globals.sceneCur->sceneID : 0;
}

// The scene id's first character as a letter number: 'A' is 1.
s32 SceneLetter(u32 sceneID)
{
    // The id packs four characters, the first in the top byte. 'B' and 'b' both give 66 - 64 = 2;
    // an id of 0, as with no scene, gives -64.
    char c = (char)(sceneID >> 24);
    if (c >= 'a' && c <= 'z')
    {
        c = (char)(c - 'a' + 'A');
    }
    return (s32)c - 64;
}

s32 FaderLevel(xSndMixerFaderName fader)
{
    // Scales the volume to tenths and rounds to nearest by adding a half before the cast
    // truncates: 0.75 becomes 7.5 + 0.5 = 8.
    return (s32)(xSndMixerGetVolume(fader) * 10.0f + 0.5f);
}

// A prompt answer read once: 1 when the last selection was `answer`, which
// is then consumed.
s32 TakePromptSelection(s32 answer)
{
    // A different pending answer is left alone, so a check for No does not swallow a Yes; after a
    // match, further reads give 0 until a new selection is made.
    if (g_promptUserSelection != answer)
    {
        return 0;
    }
    g_promptUserSelection = -1;
    return 1;
}

zCommonPlayer* CommonPlayer(s32 index)
{
    // An index past the player list and an empty slot in it both give null, as does a player whose
    // AsCommonPlayer returns null. Callers turn that into 0.
    if (index >= globals.players.size())
    {
        return nullptr;
    }
    zPlayer* player = globals.players[index];
    return player ? player->AsCommonPlayer() : nullptr;
}

bool SinglePlayer()
{
    return globals.players.size() < 2;
}

const char* FormatInt(char* buffer, size_t size, s32 value)
{
    std::snprintf(buffer, size, "%d", (int)value);
    return buffer;
}

const char* LocalisedText(const char* name)
{
    const char* text = xTextFindString(xStrHash(name), nullptr);
    // Callers print or compare the result as a string, so a missing text becomes an empty one and
    // not null.
    return text != nullptr ? text : "";
}
} // namespace

// ---- Numeric variables.

s32 zVarEntryCB_SndMode(void*)
{
    return gSnd.sndMode == xSndMode_Mono ? 0 : 1;
}

s32 zVarEntryCB_SndMusicVol(void*)
{
    return FaderLevel(xSndMixerFader_MUSIC_GROUP);
}

s32 zVarEntryCB_SndFXVol(void*)
{
    return FaderLevel(xSndMixerFader_SFX_GROUP);
}

s32 zVarEntryCB_MCAvailable(void*)
{
    // A bit mask over two cards: 1 for card 0, 2 for card 1, and 3 when neither is reported empty.
    s32 result = 0;
    if (!xSGGameIsEmpty(nullptr, 0))
    {
        result |= 1;
    }
    if (!xSGGameIsEmpty(nullptr, 1))
    {
        result |= 2;
    }
    return result;
}

s32 zVarEntryCB_VibrationOnP1(void*)
{
    return globals.option_vibration_p1 & 1;
}

s32 zVarEntryCB_VibrationOnP2(void*)
{
    return globals.option_vibration_p2 & 1;
}

s32 zVarEntryCB_SubtitlesOn(void*)
{
    return globals.option_subtitles & 1;
}

s32 zVarEntryCB_LetterOfScene(void*)
{
    return SceneLetter(CurrentSceneID());
}

s32 zVarEntryCB_Room(void*)
{
    const u32 id = CurrentSceneID();
    // The last two characters of the id are taken as decimal digits and added to a hundred per
    // letter: an id that starts with B and ends in 12 gives 200 + 10 + 2 = 212. The second
    // character plays no part.
    const s32 tens = (s32)(char)(id >> 8) - '0';
    const s32 ones = (s32)(char)id - '0';
    return 100 * SceneLetter(id) + 10 * tens + ones;
}

s32 zVarEntryCB_Date(void*)
{
    // Month and day share one number that ascends through the year: 12 March is 312.
    return iGetMonth() * 100 + iGetDay();
}

s32 zVarEntryCB_Hour(void*)
{
    return iGetHour();
}

s32 zVarEntryCB_Minute(void*)
{
    return iGetMinute();
}

s32 zVarEntryCB_CounterValue(void* object)
{
    xBase* b = AsBase(object);
    xASSERTMSG((b != 0) && (b->baseType == eBaseTypeCounter),
               "Conditional (Counter Value): Could not find Counter widget");
    // Repeats the asserted condition, so that a wrong object reads as 0 where the assertion does
    // not halt, and guards the cast below.
    if (b == nullptr || b->baseType != eBaseTypeCounter)
    {
        return 0;
    }
    return static_cast<_xCounter*>(b)->count;
}

s32 zVarEntryCB_IsEnabled(void* object)
{
    xBase* b = AsBase(object);
    xASSERTMSG((b != 0), "Conditional (Is Enabled): Could not find widget");
    if (b == nullptr)
    {
        return 0;
    }
    return xBaseIsEnabled(b) ? 1 : 0;
}

s32 zVarEntryCB_IsVisible(void* object)
{
    xBase* b = AsBase(object);
    // The type is tested before the cast, since an object that is no entity must not be read as an
    // xEnt.
    const bool entity = b != nullptr && xEntValidType(b->baseType);
    xEnt* ent = entity ? static_cast<xEnt*>(b) : nullptr;
    xASSERTMSG((ent != 0) && xEntValidType(ent->baseType), "Conditional (Is Visible): Could not find entity.");
    if (ent == nullptr)
    {
        return 0;
    }
    return xEntIsVisible(ent) ? 1 : 0;
}

namespace
{
xTimer* RunningTimer(void* object)
{
    xBase* b = AsBase(object);
    if (b == nullptr || b->baseType != eBaseTypeTimer)
    {
        return nullptr;
    }
    xTimer* t = static_cast<xTimer*>(b);
    // An idle timer counts as none, so both time variables read 0 for a stopped timer even if it
    // has seconds left.
    return t->state == 1 ? t : nullptr;
}
} // namespace

s32 zVarEntryCB_TimerSecondsLeft(void* object)
{
    xTimer* t = RunningTimer(object);
    // Truncates: 2.9 seconds read as 2, and the last second reads as 0 while the timer still runs.
    return t != nullptr ? (s32)t->secondsLeft : 0;
}

s32 zVarEntryCB_TimerMilliSecondsLeft(void* object)
{
    xTimer* t = RunningTimer(object);
    return t != nullptr ? (s32)(1000.0f * t->secondsLeft) : 0;
}

s32 zVarEntryCB_IsMNUS(void*)
{
    return CurrentSceneID() == SCENE_ID_MNU_START ? 1 : 0;
}

s32 zVarEntryCB_DemoType(void*)
{
    return (s32)globals.demoType;
}

s32 zVarEntryCB_IsReferenceNull(void* object)
{
    xBase* b = AsBase(object);
    // A missing object or one of another type answers 0, the same as a reference that has a
    // target.
    if (b == nullptr || b->baseType != eBaseTypeReference)
    {
        return 0;
    }
    return static_cast<zReference*>(b)->current == nullptr ? 1 : 0;
}

s32 zVarEntryCB_HitCheckpoints(void*)
{
    return zUIQuorvaliansGetHitCheckpoints();
}

s32 zVarEntryCB_TotalCheckpoints(void*)
{
    return zUIQuorvaliansGetTotalCheckpoints();
}

s32 zVarEntryCB_PauseType(void*)
{
    return (s32)zUIQuorvaliansGetPauseType();
}

s32 zVarEntryCB_UserPressYes(void*)
{
    // The three answers share one selection: 0 here, 1 for No and 2 for Back. Reading has an
    // effect, so a second check for the same answer sees 0.
    return TakePromptSelection(0);
}

s32 zVarEntryCB_UserPressNo(void*)
{
    return TakePromptSelection(1);
}

s32 zVarEntryCB_UserPressBack(void*)
{
    return TakePromptSelection(2);
}

s32 zVarEntryCB_GoStraightToMainMenu(void*)
{
    if (globals.demoType != zDT_NONE)
    {
        return 0;
    }
    return globals.sceneFirst == 0 ? 1 : 0;
}

s32 zVarEntryCB_PlayerType(void*)
{
    const char* t = globals.playerTag[0];
    // Packs the tag's four characters with the first in the top byte. The casts to u8 keep a
    // character above 127 from spreading its sign bit over the higher bytes.
    const u32 tag = ((u32)(u8)t[0] << 24) | ((u32)(u8)t[1] << 16) | ((u32)(u8)t[2] << 8) | (u32)(u8)t[3];
    return zConfig_getPlayerEnumIdx(tag);
}

s32 zVarEntryCB_IsSignedIn(void*)
{
    return 0;
}

s32 zVarEntryCB_FriendRequestReceived(void*)
{
    return 0;
}

s32 zVarEntryCB_GameInviteReceived(void*)
{
    return 0;
}

s32 zVarEntryCB_ShowEnglishVideos(void*)
{
    const s32 loc = (s32)xSTGetLocalizationEnum();
    return (loc == 0 || loc == 20 || loc == 10 || loc == 11) ? 1 : 0;
}

s32 zVarEntryCB_IsSceneUnlocked(void*)
{
    return 1;
}

s32 zVarEntryCB_IsSceneCompleted(void*)
{
    return 1;
}

s32 zVarEntryCB_ShowHints(void*)
{
    return globals.enableHUD ? 1 : 0;
}

// The first field is an id and not the row number: counting from 0, row 25 holds id 29, and rows
// 26 to 29 hold ids 25 to 28. The second field starts at 0 and is filled by zVarInit. The extra
// last row has neither name nor callback.
zVarEntry zVarEntryTable[k_ZVAR_ENTRY_COUNT + 1] = {
    {0, 0, "Sound mode", zVarEntryCB_SndMode},
    {1, 0, "Music Volume", zVarEntryCB_SndMusicVol},
    {2, 0, "SFX Volume", zVarEntryCB_SndFXVol},
    {3, 0, "Memory Card Available", zVarEntryCB_MCAvailable},
    {4, 0, "Vibration is on Player1", zVarEntryCB_VibrationOnP1},
    {5, 0, "Subtitles are enabled", zVarEntryCB_SubtitlesOn},
    {6, 0, "Letter of scene", zVarEntryCB_LetterOfScene},
    {7, 0, "Room", zVarEntryCB_Room},
    {8, 0, "Current Date", zVarEntryCB_Date},
    {9, 0, "Current Hour", zVarEntryCB_Hour},
    {10, 0, "Current Minute", zVarEntryCB_Minute},
    {11, 0, "Counter Value", zVarEntryCB_CounterValue},
    {12, 0, "Is Enabled (0=No, 1=Yes)", zVarEntryCB_IsEnabled},
    {13, 0, "Is Visible (0=No, 1=Yes)", zVarEntryCB_IsVisible},
    {14, 0, "Timer Seconds Left", zVarEntryCB_TimerSecondsLeft},
    {15, 0, "Timer Milliseconds Left", zVarEntryCB_TimerMilliSecondsLeft},
    {16, 0, "Is MNUS?", zVarEntryCB_IsMNUS},
    {17, 0, "Demo Type", zVarEntryCB_DemoType},
    {18, 0, "Is Reference NULL?", zVarEntryCB_IsReferenceNull},
    {19, 0, "Hit Checkpoints", zVarEntryCB_HitCheckpoints},
    {20, 0, "Total Checkpoints", zVarEntryCB_TotalCheckpoints},
    {21, 0, "Type of Pause Screen", zVarEntryCB_PauseType},
    {22, 0, "User press Yes/Ok", zVarEntryCB_UserPressYes},
    {23, 0, "User press no", zVarEntryCB_UserPressNo},
    {24, 0, "User press back", zVarEntryCB_UserPressBack},
    {29, 0, "Go Straight to Main Menu", zVarEntryCB_GoStraightToMainMenu},
    {25, 0, "Player Type", zVarEntryCB_PlayerType},
    {26, 0, "Is Signed In(0=No, 1=Yes)", zVarEntryCB_IsSignedIn},
    {27, 0, "Friend Request Received", zVarEntryCB_FriendRequestReceived},
    {28, 0, "Game Invite Received", zVarEntryCB_GameInviteReceived},
    {30, 0, "Show English Videos", zVarEntryCB_ShowEnglishVideos},
    {31, 0, "Is Scene Unlocked?", zVarEntryCB_IsSceneUnlocked},
    {32, 0, "Is Scene Completed?", zVarEntryCB_IsSceneCompleted},
    {33, 0, "Show Hints?", zVarEntryCB_ShowHints},
    {34, 0, "Vibration is on Player2", zVarEntryCB_VibrationOnP2},
    {0, 0, nullptr, nullptr},
};

void zVarInit(zVarEntry* table)
{
    if (table == nullptr)
    {
        return;
    }
    // Stops before the closing row, whose name is null. The id depends on the name text, so
    // rewording a name changes its id.
    for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT; i++)
    {
        xASSERTMSG(table[i].varName, "table[i].varName");
        table[i].varNameID = table[i].varName != nullptr ? xStrHash(table[i].varName) : 0;
    }
}

void zVarNewGame()
{
}

// ---- Text variables.

namespace
{
constexpr size_t k_TextSize = 32;

// Each expansion defines a function with a buffer of its own, which outlives the call and lets
// several variables be shown at once. The expression is evaluated at every call.
#define ZVAR_INT_TEXT(fname, expr)                                                                                     \
    const char* fname()                                                                                                \
    {                                                                                                                  \
        static char buffer[k_TextSize];                                                                                \
        return FormatInt(buffer, sizeof(buffer), (expr));                                                              \
    }

s32 ActivePadNumber()
{
    // The numbers shown start at 1 for port 0, which leaves 0 free to mean that no pad is active.
    s32 port = -1;
    if (!xTRCPadGetPadPort(port, TRC_PadActive))
    {
        return 0;
    }
    return port + 1;
}

s32 MissingPadNumber()
{
    s32 idx = -1;
    const bool found = xTRCPadFindFirstPadState(idx, TRC_PadStateMissingDuringGameplay);
    xASSERTMSG(found, "if we are here we should have missing pad");
    if (!found)
    {
        return 0;
    }
    return xTRCPadGetPadPort(idx) + 1;
}

s32 PlayerExperience(s32 index)
{
    zCommonPlayer* p = CommonPlayer(index);
    return p != nullptr ? p->GetExperiencePoints() : 0;
}

s32 PlayerExperienceToUpgrade(s32 index)
{
    zCommonPlayer* p = CommonPlayer(index);
    return p != nullptr ? p->GetExperiencePointsToUpgrade() : 0;
}

// The two sound volumes go through the numeric callbacks, so both kinds of variable give the same
// figure.
ZVAR_INT_TEXT(var_text_ActivePad, ActivePadNumber())
ZVAR_INT_TEXT(var_text_BadCardAvailable, bad_card_available)
ZVAR_INT_TEXT(var_text_BadCardNeeded, bad_card_needed)
ZVAR_INT_TEXT(var_text_HitCheckpoints, zUIQuorvaliansGetHitCheckpoints())
ZVAR_INT_TEXT(var_text_TotalCheckpoints, zUIQuorvaliansGetTotalCheckpoints())
ZVAR_INT_TEXT(var_text_MCMaxSpace, 30)
ZVAR_INT_TEXT(var_text_MCMinSpace, 10)
ZVAR_INT_TEXT(var_text_MCSelectedGame, zSaveLoad_getgame() + 1)
ZVAR_INT_TEXT(var_text_MissingPad, MissingPadNumber())
ZVAR_INT_TEXT(var_text_SceneBonus, zEconomics::GetLevelCompletionBonus())
ZVAR_INT_TEXT(var_text_SoundFXVolume, zVarEntryCB_SndFXVol(nullptr))
ZVAR_INT_TEXT(var_text_SoundMusicVolume, zVarEntryCB_SndMusicVol(nullptr))
ZVAR_INT_TEXT(var_text_SpaceAvailable, zSaveLoad_getMCavailable())
ZVAR_INT_TEXT(var_text_SpaceAvailableString, zSaveLoad_getMCavailable())
ZVAR_INT_TEXT(var_text_SpaceNeeded, zSaveLoad_getMCneeded())
ZVAR_INT_TEXT(var_text_Experience0, PlayerExperience(0))
ZVAR_INT_TEXT(var_text_XPtoUpgrade0, PlayerExperienceToUpgrade(0))

#undef ZVAR_INT_TEXT

const char* var_text_Experience1()
{
    static char buffer[k_TextSize];
    if (SinglePlayer())
    {
        return "Single player";
    }
    return FormatInt(buffer, sizeof(buffer), PlayerExperience(1));
}

const char* var_text_XPtoUpgrade1()
{
    static char buffer[k_TextSize];
    if (SinglePlayer())
    {
        return "Single player";
    }
    return FormatInt(buffer, sizeof(buffer), PlayerExperienceToUpgrade(1));
}

const char* var_text_UpgradePoints0()
{
    static char buffer[k_TextSize];
    zCommonPlayer* p = CommonPlayer(0);
    return FormatInt(buffer, sizeof(buffer), p != nullptr ? p->GetAvailableUpgradePoints() : 0);
}

// What the second player's upgrade points should show is not settled; the
// tag shows nothing.
const char* var_text_UpgradePoints1()
{
    return "";
}

const char* HealthText(char* buffer, size_t size, s32 index)
{
    // The index is checked here because the player is taken straight from the list and not through
    // CommonPlayer. Without a player the text is 0/0.
    zPlayer* p = index < globals.players.size() ? globals.players[index] : nullptr;
    const s32 current = p != nullptr ? p->GetCurrentHitPoints() : 0;
    const s32 maximum = p != nullptr ? p->GetMaximumHitPoints() : 0;
    std::snprintf(buffer, size, "%d/%d", (int)current, (int)maximum);
    return buffer;
}

const char* var_text_Health0()
{
    static char buffer[k_TextSize];
    return HealthText(buffer, sizeof(buffer), 0);
}

const char* var_text_Health1()
{
    static char buffer[k_TextSize];
    return HealthText(buffer, sizeof(buffer), 1);
}

const char* var_text_BadCard()
{
    switch (zMenuGetBadCard())
    {
    case 1:
        return "{i:UI TXT MC1}";
    case 2:
        return "{i:UI TXT MC2}";
    default:
        return "{i:UI TXT MC12}";
    }
}

const char* var_text_CurrentArea()
{
    return zSceneGetAreaName(CurrentSceneID());
}

const char* var_text_CurrentLevel()
{
    return zSceneGetLevelName(CurrentSceneID());
}

// The scene selection that SelectedArea names is not set by anything: it
// asks for the area of scene id 0.
const char* var_text_SelectedArea()
{
    return zSceneGetAreaName(0);
}

// The console clock's texts, cut to 30 characters.
const char* ClockText(char* buffer, size_t size, s32 (*format)(char*))
{
    char scratch[64];
    // Terminated before the call, so a formatter that writes nothing gives an empty text, and
    // again after it, so the copy below ends within the array.
    scratch[0] = '\0';
    format(scratch);
    scratch[sizeof(scratch) - 1] = '\0';
    std::snprintf(buffer, size, "%.30s", scratch);
    return buffer;
}

const char* var_text_CurrentDate()
{
    static char buffer[k_TextSize];
    return ClockText(buffer, sizeof(buffer), iGetCurrFormattedDate);
}

const char* var_text_CurrentTime()
{
    static char buffer[k_TextSize];
    return ClockText(buffer, sizeof(buffer), iGetCurrFormattedTime);
}

const char* var_text_CurrentScene()
{
    static char buffer[k_TextSize];
    const u32 id = CurrentSceneID();
    // Unpacks the id from the top byte down; with no scene the first character is the terminator
    // and the text is empty.
    const char name[5] = {(char)(id >> 24), (char)(id >> 16), (char)(id >> 8), (char)id, '\0'};
    std::snprintf(buffer, sizeof(buffer), "%s", name);
    return buffer;
}

// Save slot n: the empty and damaged names are shown as the localised texts,
// any other stored name as the save screen builds it.
const char* GameSlotText(char* buffer, size_t max_len, s32 slot)
{
    // The variables name eight slots; a card holds three games.
    if (slot < 0 || slot >= MAX_GAMESLOTS)
    {
        buffer[0] = '\0';
        return buffer;
    }
    const char* emptyText = LocalisedText("UI TXT SAVE EMPTY SAVE NAME");
    const char* damagedText = LocalisedText("UI TXT SAVE DAMAGED SAVE NAME");
    const char* stored = zSaveLoadGameTable[slot].label;
    const char* source = nullptr;
    // The comparison ignores case, and on a match the localised text itself is shown rather than
    // the stored label.
    if (xStricmp(stored, emptyText) == 0)
    {
        source = emptyText;
    }
    else if (xStricmp(stored, damagedText) == 0)
    {
        source = damagedText;
    }
    if (source == nullptr)
    {
        zSaveLoad_BuildName(buffer, (u32)max_len, slot);
        return buffer;
    }
    // max_len counts characters without the terminator: var_text_GameSlot passes 127 for its
    // buffer of 128, hence the + 1. snprintf returns the full length even when it cuts the text,
    // which is what the assertion checks.
    const s32 size = std::snprintf(buffer, max_len + 1, "%s", source);
    xASSERTMSG((unsigned int)size <= max_len, "(unsigned int)size <= max_len");
    (void)size;
    return buffer;
}

// Each slot number is its own instantiation with its own buffer, so the eight slot names do not
// overwrite one another.
template <s32 N>
const char* var_text_GameSlot()
{
    static char buffer[128];
    return GameSlotText(buffer, sizeof(buffer) - 1, N);
}

// Text names of the four memory-card access types and of the selected
// card's three cases.
const char* const k_MCAccessTypeNames[4] = {"UI TXT MC ACCESS LOAD", "UI TXT MC ACCESS SAVE", "UI TXT MC ACCESS FORMAT",
                                            "UI TXT MC ACCESS DELETE"};

const char* var_text_MCAccessType()
{
    const s32 i = zSaveLoad_getMCAccessType();
    xASSERTMSG((i >= 0) && (i < 4), "(i >= 0) && (i < MAX_SL)");
    if (i < 0 || i >= 4)
    {
        return "";
    }
    return LocalisedText(k_MCAccessTypeNames[i]);
}

const char* var_text_MCAutoSaveCard()
{
    static char buffer[k_TextSize];
    // Card 0 gives A and card 1 gives B.
    std::snprintf(buffer, sizeof(buffer), "%c", (char)('A' + zSaveLoadGetAutoSaveCard()));
    return buffer;
}

const char* var_text_MCName()
{
    switch (zSaveLoad_getcard())
    {
    case 0:
        return "{i:LD MC1 TXT}";
    case 1:
        return "{i:LD MC2 TXT}";
    default:
        return "";
    }
}

const char* var_text_MCSelectedCard()
{
    const s32 card = zSaveLoad_getcard();
    // Having no card is told apart first; after that, 0 is slot A and any other number is slot B.
    if (card == -1)
    {
        return LocalisedText("UI TXT MC NO CARD");
    }
    return LocalisedText(card == 0 ? "UI TXT MC SLOT A" : "UI TXT MC SLOT B");
}

// Player 1's world position, each coordinate truncated to an integer; the
// origin while there is no placed player.
const char* var_text_PlayerPosition()
{
    static char buffer[k_TextSize];
    const zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    const xVec3* pos = p != nullptr && p->model != nullptr ? xEntGetPos(p) : nullptr;
    const xVec3 at = pos != nullptr ? *pos : xVec3{0.0f, 0.0f, 0.0f};
    // The casts cut toward zero, so -3.7 shows as -3.
    std::snprintf(buffer, sizeof(buffer), "%d,%d,%d", (int)at.x, (int)at.y, (int)at.z);
    return buffer;
}

constexpr substr Name(const char* text, u32 size)
{
    return substr{text, size};
}

// Takes the tag name and the function from one token, so the two cannot drift apart. The - 1
// leaves the terminating zero out of the length.
#define VAR(n)                                                                                                         \
    {                                                                                                                  \
        Name(#n, sizeof(#n) - 1), var_text_##n                                                                         \
    }
#define VAR_SLOT(n)                                                                                                    \
    {                                                                                                                  \
        Name("GameSlot" #n, sizeof("GameSlot" #n) - 1), var_text_GameSlot<n>                                           \
    }
} // namespace

// find_var searches this table by halves, so the rows must stay in ascending order by icompare,
// and a new one goes in its sorted place. k_ZVAR_TEXT_COUNT has to match the number of rows: a
// larger count would leave zero-filled rows inside the search.
const var_type vars[k_ZVAR_TEXT_COUNT] = {
    VAR(ActivePad),
    VAR(BadCard),
    VAR(BadCardAvailable),
    VAR(BadCardNeeded),
    VAR(CurrentArea),
    VAR(CurrentDate),
    VAR(CurrentLevel),
    VAR(CurrentScene),
    VAR(CurrentTime),
    VAR(Experience0),
    VAR(Experience1),
    VAR_SLOT(0),
    VAR_SLOT(1),
    VAR_SLOT(2),
    VAR_SLOT(3),
    VAR_SLOT(4),
    VAR_SLOT(5),
    VAR_SLOT(6),
    VAR_SLOT(7),
    VAR(Health0),
    VAR(Health1),
    VAR(HitCheckpoints),
    VAR(MCAccessType),
    VAR(MCAutoSaveCard),
    VAR(MCMaxSpace),
    VAR(MCMinSpace),
    VAR(MCName),
    VAR(MCSelectedCard),
    VAR(MCSelectedGame),
    VAR(MissingPad),
    VAR(PlayerPosition),
    VAR(SceneBonus),
    VAR(SelectedArea),
    VAR(SoundFXVolume),
    VAR(SoundMusicVolume),
    VAR(SpaceAvailable),
    VAR(SpaceAvailableString),
    VAR(SpaceNeeded),
    VAR(TotalCheckpoints),
    VAR(UpgradePoints0),
    VAR(UpgradePoints1),
    VAR(XPtoUpgrade0),
    VAR(XPtoUpgrade1),
};

#undef VAR
#undef VAR_SLOT

const var_type* find_var(const substr& name)
{
    // The candidates are those in [low, high). For BadCard among 43 rows the middle goes to 21
    // (HitCheckpoints), 10 (Experience1), 5 (CurrentDate), 2 (BadCardAvailable) and then 1, the
    // match. For an unknown name the range shrinks to nothing.
    s32 low = 0;
    s32 high = k_ZVAR_TEXT_COUNT;
    while (low != high)
    {
        const s32 middle = (low + high) / 2;
        const int c = icompare(name, vars[middle].name);
        if (c < 0)
        {
            high = middle;
        }
        else if (c > 0)
        {
            low = middle + 1;
        }
        else
        {
            return &vars[middle];
        }
    }
    return nullptr;
}

const char* var_text(const substr& name)
{
    const var_type* var = find_var(name);
    // Null means an unknown name, unlike the empty text of a known variable with nothing to show;
    // parse_tag_var depends on that difference.
    if (var == nullptr)
    {
        return nullptr;
    }
    xASSERTMSG(var->get_text != 0, "var->get_text != 0");
    if (var->get_text == nullptr)
    {
        return nullptr;
    }
    return var->get_text();
}

void parse_tag_var(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    // Goes on only for an action of a single colon with a name of at least two characters;
    // anything else leaves the jot as it was.
    if (ti.action.size != 1 || ti.action.text == nullptr || ti.action.text[0] != ':' || ti.value.size <= 1)
    {
        return;
    }
    const char* text = var_text(ti.value);
    if (text == nullptr)
    {
        j.context = nullptr;
        j.context_size = 0;
        return;
    }
    // The jot gets the pointer and no copy is made here, so the getters must return memory that
    // outlives their call, such as literals or static buffers. The size is a fixed constant and
    // not the length of the text.
    j.context = text;
    j.context_size = k_ZVAR_TEXT_CONTEXT_SIZE;
    j.flag.dynamic = 1;
    j.flag.insert = 1;
}

void var_init()
{
    static const xtextbox::tag_type tags[] = {
        {substr{"var", 3}, parse_tag_var, nullptr, nullptr},
    };
    xtextbox::register_tags(tags, sizeof(tags) / sizeof(tags[0]));
}
