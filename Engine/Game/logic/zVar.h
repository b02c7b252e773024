#ifndef ZVAR_H
#define ZVAR_H

// Variables: two small vocabularies through which level data and texts
// read the game's state without code of their own.
//
// Numeric variables are a fixed table of named functions returning an
// integer; conditionals name one by the hash of its name and compare its
// value, and the dispatcher's option commands call some of them directly.
// Text variables are named functions returning a text; the markup tag
// {var:Name} is replaced by the text of variable Name when a text is laid
// out.

#include "xString.h"
#include "xTextBox.h"
#include "xTypes.h"

// One numeric variable. `varCB` takes the object a conditional names (may
// be null); most variables ignore it.
struct zVarEntry
{
    u32 entry;     // the variable's number
    u32 varNameID; // xStrHash(varName), filled by zVarInit
    const char* varName;
    s32 (*varCB)(void* object);
};

constexpr s32 k_ZVAR_ENTRY_COUNT = 35;
// The 35 variables, then a row of zeros.
extern zVarEntry zVarEntryTable[k_ZVAR_ENTRY_COUNT + 1];

// Fills the name hashes of the table's variables (outer loop start).
void zVarInit(zVarEntry* table = zVarEntryTable);
// A new game: the variables keep nothing to reset.
void zVarNewGame();

// Registers the markup tag "var" with the text layout (program start-up).
void var_init();

// One text variable. The text stays valid until the same variable is asked
// again.
struct var_type
{
    substr name;
    const char* (*get_text)();
};

constexpr s32 k_ZVAR_TEXT_COUNT = 43;
// The text variables sorted by name, letter case ignored (searched by
// bisection).
extern const var_type vars[k_ZVAR_TEXT_COUNT];

// The text variable of that name (letter case ignored), or null.
const var_type* find_var(const substr& name);
// The text of the variable of that name, or null when there is none.
const char* var_text(const substr& name);
// Parse callback of the "var" tag: {var:Name} becomes the variable's text,
// inserted as a dynamic piece.
void parse_tag_var(xtextbox::jot& j, const xtextbox& ctb, const xtextbox& tb, const xtextbox::split_tag& ti);

// Size class the "var" tag gives its inserted texts.
constexpr u32 k_ZVAR_TEXT_CONTEXT_SIZE = 0xFC00;

// The numeric variables. The dispatcher's command layer calls the sound,
// volume and vibration ones directly with a null object.
s32 zVarEntryCB_SndMode(void* object);
s32 zVarEntryCB_SndMusicVol(void* object);
s32 zVarEntryCB_SndFXVol(void* object);
s32 zVarEntryCB_MCAvailable(void* object);
s32 zVarEntryCB_VibrationOnP1(void* object);
s32 zVarEntryCB_VibrationOnP2(void* object);
s32 zVarEntryCB_SubtitlesOn(void* object);
s32 zVarEntryCB_LetterOfScene(void* object);
s32 zVarEntryCB_Room(void* object);
s32 zVarEntryCB_Date(void* object);
s32 zVarEntryCB_Hour(void* object);
s32 zVarEntryCB_Minute(void* object);
s32 zVarEntryCB_CounterValue(void* object);
s32 zVarEntryCB_IsEnabled(void* object);
s32 zVarEntryCB_IsVisible(void* object);
s32 zVarEntryCB_TimerSecondsLeft(void* object);
s32 zVarEntryCB_TimerMilliSecondsLeft(void* object);
s32 zVarEntryCB_IsMNUS(void* object);
s32 zVarEntryCB_DemoType(void* object);
s32 zVarEntryCB_IsReferenceNull(void* object);
s32 zVarEntryCB_HitCheckpoints(void* object);
s32 zVarEntryCB_TotalCheckpoints(void* object);
s32 zVarEntryCB_PauseType(void* object);
s32 zVarEntryCB_UserPressYes(void* object);
s32 zVarEntryCB_UserPressNo(void* object);
s32 zVarEntryCB_UserPressBack(void* object);
s32 zVarEntryCB_GoStraightToMainMenu(void* object);
s32 zVarEntryCB_PlayerType(void* object);
s32 zVarEntryCB_IsSignedIn(void* object);
s32 zVarEntryCB_FriendRequestReceived(void* object);
s32 zVarEntryCB_GameInviteReceived(void* object);
s32 zVarEntryCB_ShowEnglishVideos(void* object);
s32 zVarEntryCB_IsSceneUnlocked(void* object);
s32 zVarEntryCB_IsSceneCompleted(void* object);
s32 zVarEntryCB_ShowHints(void* object);

#endif
