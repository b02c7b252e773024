/*
 * Keeps the scene table and the progress recorded against it in static arrays, where a scene's
 * number is its index and 0 means no scene. The ini set-up empties the table, zUIAddScene fills it
 * one scene at a time, zUIAllScenesAdded closes the id list, and a reset gives the records added
 * so far their starting flags. Scene set-up looks up the display texts, which the text tag parsers
 * then hand to text boxes. Ids and counters are turned into numbers before a record is touched;
 * warps go from number back to id and end in a switch through one static portal.
 */
#include "zUIQuorvalians.h"

#include "OSReport.h"
#include "xDebug.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zSceneReset.h"
#include "zPortal.h"
#include "zBase.h"
#include "zCounter.h"
#include "zGame.h"
#include "zMain.h"
#include "zMusic.h"
#include "xEvent.h"
#include "xString.h"
#include "xIni.h"
#include "xText.h"
#include "xTextBox.h"
#include "xTextureManager.h"
#include "zLoadingScreen.h"

#include <cstdio>
#include <cstring>

// Points into the scenes' own levelCode buffers, so the entries hold only until the table is
// emptied or refilled. Scene n sits in slot n - 1; a full table has 199 scenes, which leaves slot
// 199 for the closing null.
char* allsoaklevels[Scene::MAX_SCENES];

namespace
{
Scene scenes[Scene::MAX_SCENES];
// Matched to a scene by the sceneID inside the record, not by index, so a record's position need
// not equal the scene's number.
SceneUnlock scenesUnlock[Scene::MAX_SCENES];
// Counts record 0 too, so valid scene numbers run from 1 to numScenes - 1 and an empty table has
// the value 1.
s32 numScenes = 1;
s32 numStoryScenes = 0;
s32 numArenaScenes = 0;
zUISceneGroups sSceneGroups;

// Packs the four characters with the first in the top byte: "MNUS" gives 0x4D4E5553. The u8 casts
// stop a negative char from spreading its sign into the higher bytes.
u32 SceneID(const Scene& s)
{
    const char* c = s.levelCode;
    return ((u32)(u8)c[0] << 24) | ((u32)(u8)c[1] << 16) | ((u32)(u8)c[2] << 8) | (u32)(u8)c[3];
}

// The inverse of SceneID; it writes five bytes, the closing zero included, so the target needs
// room for all of them.
void IdText(u32 id, char out[5])
{
    out[0] = (char)(id >> 24);
    out[1] = (char)(id >> 16);
    out[2] = (char)(id >> 8);
    out[3] = (char)id;
    out[4] = '\0';
}
bool sceneUnlockAll = false;
char sceneBaseName[32];
char sceneBaseDescription[256];
char sceneBaseImage[32];

// Cuts text that is too long to size - 1 characters and turns null into an empty text, so the
// target is terminated in both cases.
void Copy(char* out, u32 size, const char* in)
{
    std::snprintf(out, size, "%s", in ? in : "");
}

} // namespace

void zUIQuorvaliansInitINI(xIniFile* ini)
{
    sceneUnlockAll = ini != nullptr && xIniGetInt(ini, "UnlockAll", 0) != 0;
    std::memset(scenes, 0, sizeof(scenes));
    std::memset(scenesUnlock, 0, sizeof(scenesUnlock));
    // numScenes stays 1, so lookups by id don't find this placeholder and the first zUIAddScene
    // overwrites it. It matters because zUIQuorvaliansGetScene(0) hands out record 1 even while
    // the table is empty. Flags 3 are completed and unlocked together.
    std::strcpy(scenes[1].levelCode, "XXXX");
    scenes[1].flags = 3;
    numScenes = 1;
    // The mission select screen's stages: the first StoryScenes scenes of
    // the table are story scenes, one a stage, and the next ArenaScenes are
    // arena scenes, three a stage. Both are held to the scenes the table
    // holds when they are read.
    numStoryScenes = ini != nullptr ? xIniGetInt(ini, "StoryScenes", 0) : 0;
    numArenaScenes = ini != nullptr ? xIniGetInt(ini, "ArenaScenes", 0) : 0;
    allsoaklevels[0] = nullptr;
    sSceneGroups.Clear();
    Copy(sceneBaseName, sizeof(sceneBaseName), ini ? xIniGetString(ini, "SceneBaseName", "") : "");
    Copy(sceneBaseDescription, sizeof(sceneBaseDescription), ini ? xIniGetString(ini, "SceneBaseDescription", "") : "");
    Copy(sceneBaseImage, sizeof(sceneBaseImage), ini ? xIniGetString(ini, "SceneBaseImage", "") : "");
}

s32 zUIQuorvaliansGetNumScenes()
{
    return numScenes;
}

// A linear search that skips record 0, which leaves 0 free to mean "not found". Callers must test
// for it before using the result as an index.
u32 zUIGetSceneNumberByID(u32 sceneID)
{
    for (s32 i = 1; i < numScenes; i++)
    {
        if (SceneID(scenes[i]) == sceneID)
        {
            return (u32)i;
        }
    }
    return 0;
}

Scene* zUIGetSceneByID(u32 sceneID)
{
    const u32 number = zUIGetSceneNumberByID(sceneID);
    xASSERTMSG(number != 0, "Scene with ID - 0x%08X doesn't exist", sceneID);
    return number != 0 ? &scenes[number] : nullptr;
}

SceneUnlock* zUIGetSceneUnlock(u32 number)
{
    xASSERTMSG(number < (u32)Scene::MAX_SCENES, "idx < Scene::MAX_SCENES");
    return number < (u32)Scene::MAX_SCENES ? &scenesUnlock[number] : nullptr;
}

// Limited on each call rather than when the ini is read, because the scenes are added after that.
// With 20 scenes in the table, a configured 30 gives 20, and a negative value gives 0.
s32 zUIQuorvaliansGetNumStoryScenes()
{
    const s32 held = numScenes - 1;
    return numStoryScenes < 0 ? 0 : (numStoryScenes > held ? held : numStoryScenes);
}

// Arena scenes get only what the story scenes leave: with 25 scenes, 20 of them story, a
// configured 9 gives 5.
s32 zUIQuorvaliansGetNumArenaScenes()
{
    const s32 held = numScenes - 1 - zUIQuorvaliansGetNumStoryScenes();
    return numArenaScenes < 0 ? 0 : (numArenaScenes > held ? held : numArenaScenes);
}

// The duplicate and capacity checks come before any change, so a refused scene leaves no group,
// record or list entry behind. Because record 0 takes a place, at most 199 scenes fit.
void zUIAddScene(u32 sceneID)
{
    char text[5];
    IdText(sceneID, text);
    if (zUIGetSceneNumberByID(sceneID) != 0)
    {
        OSReport("WARNING: Scene %s added twice!", text);
        return;
    }
    if (numScenes >= Scene::MAX_SCENES)
    {
        OSReport("WARNING: Too many scenes. Max is %d!", Scene::MAX_SCENES);
        return;
    }
    // The order of these calls fixes the group numbers that level-select counters use, so
    // reordering the scene list can change which scene a counter names.
    sSceneGroups.AddSceneGroup(sceneID);
    Scene& s = scenes[numScenes];
    std::memset(&s, 0, sizeof(s));
    std::memcpy(s.levelCode, text, 5);
    allsoaklevels[numScenes - 1] = s.levelCode;
    numScenes++;
}

// Takes the top two bytes of the id, its first two characters. The array has no closing zero; the
// overload it calls reads exactly two characters.
void zUISceneGroups::AddSceneGroup(u32 id)
{
    const char code[2] = {(char)(id >> 24), (char)(id >> 16)};
    AddSceneGroup(code);
}

void zUISceneGroups::AddSceneGroup(const char* code)
{
    // A known pair returns early and keeps its first position, so later scenes of the same group
    // don't shift the group numbers.
    for (u32 i = 0; i < numSceneGroups; i++)
    {
        if (groups[i].code[0] == code[0] && groups[i].code[1] == code[1])
        {
            return;
        }
    }
    xASSERTMSG(numSceneGroups < MAX_SCENE_GROUPS, "numSceneGroups < MAX_SCENE_GROUPS");
    if (numSceneGroups < MAX_SCENE_GROUPS)
    {
        groups[numSceneGroups].code[0] = code[0];
        groups[numSceneGroups].code[1] = code[1];
        numSceneGroups++;
    }
}

zUISceneGroups::Group& zUISceneGroups::operator[](u32 index)
{
    xASSERTMSG(index < numSceneGroups, "index < numSceneGroups");
    // Past the array it falls back to group 0, so the returned reference stays inside the array
    // even if execution goes on after the assertion.
    return groups[index < MAX_SCENE_GROUPS ? index : 0];
}

u32 zUISceneNumberFromCounter(_xCounter* counter)
{
    if (!counter)
    {
        return 0;
    }
    const s32 c = counter->count;
    // The hundreds choose the group and the last two digits complete the id: count 315 gives group
    // 3 and the characters '1' and '5'.
    const s32 g = c / 100;
    // A negative count names no group either.
    if (g < 0 || (u32)g >= sSceneGroups.NumGroups())
    {
        return 0;
    }
    const zUISceneGroups::Group& group = sSceneGroups[(u32)g];
    const u32 id = ((u32)(u8)group.code[0] << 24) | ((u32)(u8)group.code[1] << 16) |
                   ((u32)(u8)('0' + (c % 100) / 10) << 8) | (u32)(u8)('0' + c % 10);
    return zUIGetSceneNumberByID(id);
}

bool zUISceneExists(_xCounter* counter)
{
    return zUISceneNumberFromCounter(counter) != 0;
}

void zUIAllScenesAdded()
{
    // Overwrites the slot after the last scene. Call it once the last scene is added, since a
    // further zUIAddScene would replace this null with its own entry.
    allsoaklevels[numScenes - 1] = nullptr;
}

namespace
{
ePauseType sPauseType = PAUSE_NORMAL;
u32 sSceneCurrent = 1;
u32 sceneCheckPointHit = 0;
u32 sceneCheckPointTotal = 0;
bool sMoviePlayed[k_ZUI_MOVIES];
bool sBonusOpen[k_ZUI_TOTAL_BONUS];
// Together 0x3C, the same four bits that zUIQuorvaliansGoalsCompletedInPercent counts one by one;
// the two must change together.
constexpr u32 k_GoalFlags = 0x04 | 0x08 | 0x10 | 0x20;

// The scene numbers the game's totals count.
template <class F>
void EachFinalScene(F f)
{
    // A table of another size (the demo disc's) is told once, not asserted:
    // the level's progress figure asks every frame.
    static bool told = false;
    // The function is a template, so each caller's lambda has its own "told" flag, and each kind
    // of query can print the message once.
    if (numScenes != FINAL_SCENES_COUNT && !told)
    {
        told = true;
        OSReport("Progress: %d table entries where the game has %d; scenes 1 to 20 are counted\n", numScenes,
                 FINAL_SCENES_COUNT);
    }
    // Runs over records 1 to 20 whatever the table's size. Records past a shorter table were
    // zeroed by the ini set-up, so they count as not completed and keep the "all" queries false.
    for (s32 i = 1; i < FINAL_SCENES_COUNT; i++)
    {
        f(scenes[i]);
    }
}

// The temporary portal of a warp.
xPortalAsset sWarpAsset;
// Static, as is its asset, so the addresses passed on during a warp stay valid after
// zUIQuorvaliansWarp has returned.
_zPortal sWarpPortal;

} // namespace

// ---- text tags -------------------------------------------------------------------

namespace
{
// "UI TXT SCENE STATUS BONUS": a format with one integer.
const char* SCENE_STATUS_BONUS = nullptr;
// Static because the jot keeps a pointer to the text, which must outlive the parser call that
// wrote it.
char sStatusBuffer[48];

// The jot of a tag takes no room; with a text it inserts that text.
void Hide(xtextbox::jot& j)
{
    j.reset_flags();
    j.flag.invisible = 1;
    j.flag.ethereal = 1;
}

// Stores the pointer without copying, so the text must last as long as the jot uses it. Call it
// after Hide, which resets the jot's flags; with null or empty text the tag simply stays hidden.
void Insert(xtextbox::jot& j, const char* text, u32 size)
{
    if (text == nullptr || size == 0)
    {
        return;
    }
    j.context = text;
    // Held to 65535 before narrowing; a plain cast would turn a length of 65536 into 0.
    j.context_size = (u16)(size < 0xFFFF ? size : 0xFFFF);
    j.flag.insert = 1;
}

// The scene number a tag's value names ("current", digits, or the name of
// a counter of the scene), 0 for none or one past the table; false when
// the tag has no ":" action or no value.
bool TagSceneNumber(const xtextbox::split_tag& ti, u32& number)
{
    if (ti.action.size != 1 || ti.action.text == nullptr || ti.action.text[0] != ':' || ti.value.size == 0 ||
        ti.value.text == nullptr)
    {
        return false;
    }
    const substr& v = ti.value;
    bool digits = true;
    for (u32 i = 0; i < v.size; i++)
    {
        digits = digits && v.text[i] >= '0' && v.text[i] <= '9';
    }
    if (v.size == 7 && std::memcmp(v.text, "current", 7) == 0)
    {
        // A current scene of 0 is read as scene 1, in line with zUIQuorvaliansGetScene.
        number = sSceneCurrent != 0 ? sSceneCurrent : 1;
    }
    else if (digits)
    {
        // Longer than nine digits is past any table anyway.
        u32 n = 0;
        for (u32 i = 0; i < v.size && n < 1000000000u; i++)
        {
            n = n * 10 + (u32)(v.text[i] - '0');
        }
        number = n;
    }
    else
    {
        xBase* b = zSceneFindObject(xStrHash(v.text, v.size));
        // An unknown name, or an object that isn't a counter, gives 0. A negative count becomes a
        // very large unsigned value, so -1 fails the range check below and also ends as 0.
        number = b != nullptr && b->baseType == eBaseTypeCounter ? (u32)(s32) static_cast<_xCounter*>(b)->count : 0;
    }
    if (number >= (u32)numScenes)
    {
        // The tag still counts as valid here. Callers pass the 0 to zUIQuorvaliansGetScene, which
        // answers with record 1, so they get a usable pointer.
        number = 0;
    }
    return true;
}

void ParseTagIgnore(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    Hide(j);
}

void ParseTagSpace(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    Hide(j);
    Insert(j, " ", 1);
}

void ParseTagLoadingSceneName(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    Hide(j);
    const char* name = zSceneGetLevelName(gLoadingSceneID);
    Insert(j, name, (u32)std::strlen(name));
}

void ParseTagSceneName(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    Hide(j);
    u32 number = 0;
    if (!TagSceneNumber(ti, number))
    {
        return;
    }
    // Number 0 first tries the text of the loaded scene by its id, which also serves a scene that
    // isn't in the table. If no such text is found, the code below falls back to record 1.
    if (number == 0)
    {
        char id[5] = "";
        IdText(globals.sceneCur ? globals.sceneCur->sceneID : 0, id);
        char name[64];
        std::snprintf(name, sizeof(name), "%s %s", sceneBaseName, id);
        u32 len = 0;
        if (const char* text = xTextFindString(name, &len))
        {
            Insert(j, text, len);
            return;
        }
    }
    const Scene* s = zUIQuorvaliansGetScene(number);
    Insert(j, s->levelName, s->levelNameLength);
}

void ParseTagSceneDescription(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    Hide(j);
    u32 number = 0;
    if (TagSceneNumber(ti, number))
    {
        const Scene* s = zUIQuorvaliansGetScene(number);
        Insert(j, s->levelDescription, s->levelDescriptionLength);
    }
}

void ParseTagSceneStatus(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    Hide(j);
    u32 number = 0;
    if (!TagSceneNumber(ti, number))
    {
        return;
    }
    const Scene* s = zUIQuorvaliansGetScene(number);
    if (s->bonusCount == 0 || SCENE_STATUS_BONUS == nullptr)
    {
        return;
    }
    // The format is level text: only its first conversion may take the
    // count, and one that is not an integer's shows as it stands.
    const char* pc = std::strchr(SCENE_STATUS_BONUS, '%');
    // Only the character right after the first '%' is checked, so "%d open" takes the count, while
    // "%s", "%5d" and "%d%%" are shown unformatted. A '%' at the very end fails the first tests,
    // so pc + 2 is never read past the closing zero.
    const bool plain =
        pc == nullptr || (pc[1] != 'd' && pc[1] != 'i' && pc[1] != 'u') || std::strchr(pc + 2, '%') != nullptr;
    if (plain)
    {
        std::snprintf(sStatusBuffer, sizeof(sStatusBuffer), "%s", SCENE_STATUS_BONUS);
    }
    else
    {
        std::snprintf(sStatusBuffer, sizeof(sStatusBuffer), SCENE_STATUS_BONUS, (s32)s->bonusCount);
    }
    Insert(j, sStatusBuffer, (u32)std::strlen(sStatusBuffer));
}
} // namespace

void zUIQuorvaliansStartup()
{
    // Sorted by name, as the tag table wants them.
    static const xtextbox::tag_type tags[] = {
        {substr{"loadingscenename", 16}, ParseTagLoadingSceneName, nullptr, nullptr},
        {substr{"scenedesc", 9}, ParseTagSceneDescription, nullptr, nullptr},
        {substr{"scenename", 9}, ParseTagSceneName, nullptr, nullptr},
        {substr{"scenestatus", 11}, ParseTagSceneStatus, nullptr, nullptr},
        {substr{"tlh", 3}, ParseTagIgnore, nullptr, nullptr},
        {substr{"tli", 3}, ParseTagIgnore, nullptr, nullptr},
        {substr{"tls", 3}, ParseTagSpace, nullptr, nullptr},
    };
    // The count comes from the array, so a new tag needs only its row in sorted order, with a
    // length that matches its name.
    xtextbox::register_tags(tags, sizeof(tags) / sizeof(tags[0]));
    zUIQuorvaliansResetGame();
}

// Touches only scenes already in the table. zUIAddScene clears a record's flags, so "UnlockAll"
// reaches a scene only through a reset made after it was added. The current scene, the checkpoint
// counters and the pause type keep their values.
void zUIQuorvaliansResetGame()
{
    for (s32 i = 1; i < numScenes; i++)
    {
        // A plain assignment, so completed, goal and replay bits are dropped along with the old
        // unlock state.
        scenes[i].flags = sceneUnlockAll ? SCENEFLAGS_UNLOCKED : 0;
        scenes[i].bonusCount = 0;
    }
    for (bool& m : sMoviePlayed)
    {
        m = sceneUnlockAll;
    }
    for (u32 i = 0; i < zUIQuorvaliansGet_TOTAL_BONUS(); i++)
    {
        zUIQuorvaliansSetUnlockedBonus(i, sceneUnlockAll);
    }
}

Scene* zUIQuorvaliansGetScene(u32 number)
{
    xASSERTMSG(number < (u32)Scene::MAX_SCENES, "level < Scene::MAX_SCENES");
    if (number >= (u32)Scene::MAX_SCENES)
    {
        return nullptr;
    }
    // A number past the added scenes but below 200 still gives a record, an unfilled one, so a
    // non-null result doesn't prove that the scene exists.
    return &scenes[number == 0 ? 1 : number];
}

bool zUIQuorvaliansAdvanceStage()
{
    const u32 loaded = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    const u32 number = zUIGetSceneNumberByID(loaded);
    if (number == 0)
    {
        xFAIL("Crap! Advance stage logic is screwed up");
        return false;
    }
    Scene& s = scenes[number];
    // Read before the flag is set, otherwise the first completion would look like a repeat. The
    // first pass sets 0x01; later ones set 0x80 and leave 0x01 in place.
    const bool again = (s.flags & SCENEFLAGS_COMPLETED) != 0;
    s.flags |= again ? SCENEFLAGS_WAS_COMPLETED : SCENEFLAGS_COMPLETED;
    // The related stages: the first unlock record of this scene.
    for (s32 i = 1; i < numScenes; i++)
    {
        const SceneUnlock& u = scenesUnlock[i];
        if (u.sceneID != loaded)
        {
            continue;
        }
        for (u32 next : u.sceneID_Unlock)
        {
            if (next == 0)
            {
                // The first zero ends the list, so the ids to unlock must be filled in from the
                // front without gaps.
                break;
            }
            const u32 k = zUIGetSceneNumberByID(next);
            if (k != 0)
            {
                scenes[k].flags |= SCENEFLAGS_UNLOCKED;
            }
        }
        break;
    }
    return again;
}

bool zUIQuorvaliansAllGoalsCompleted(u32 number)
{
    const Scene* s = number < (u32)Scene::MAX_SCENES ? &scenes[number] : nullptr;
    // Comparing with the whole mask demands all four bits: flags 0x1D leave 0x1C after masking,
    // which isn't 0x3C, so one goal is still open.
    return s != nullptr && (s->flags & k_GoalFlags) == k_GoalFlags;
}

bool zUIQuorvaliansAllGoalsCompleted()
{
    bool all = true;
    EachFinalScene([&](const Scene& s) { all = all && (s.flags & k_GoalFlags) == k_GoalFlags; });
    return all;
}

bool zUIQuorvaliansAllScenesCompleted()
{
    bool all = true;
    EachFinalScene([&](const Scene& s) { all = all && (s.flags & SCENEFLAGS_COMPLETED) != 0; });
    return all;
}

bool zUIQuorvaliansAllCompleted()
{
    return zUIQuorvaliansAllScenesCompleted() && zUIQuorvaliansAllGoalsCompleted();
}

s32 zUIQuorvaliansGoalsCompletedInPercent()
{
    s32 n = 0;
    EachFinalScene([&](const Scene& s) {
        // Shifts through 0x04, 0x08, 0x10 and 0x20, adding one for each goal met, so a scene
        // contributes 0 to 4.
        for (u32 bit = 0x04; bit <= 0x20; bit <<= 1)
        {
            n += (s.flags & bit) != 0;
        }
    });
    return n;
}

s32 zUIQuorvaliansScenesCompletedInPercent()
{
    s32 n = 0;
    EachFinalScene([&](const Scene& s) { n += (s.flags & SCENEFLAGS_COMPLETED) != 0; });
    return n;
}

u32 zUIQuorvaliansGet_TOTAL_BONUS()
{
    return k_ZUI_TOTAL_BONUS;
}

// Sets only the open state and ignores positions out of range. It leaves the scene's bonusCount
// alone, so use zUIQuorvaliansOpenBonus when the opening should be credited to a scene.
void zUIQuorvaliansSetUnlockedBonus(u32 pos, bool open)
{
    if (pos < k_ZUI_TOTAL_BONUS)
    {
        sBonusOpen[pos] = open;
    }
}

bool zUIQuorvaliansGetUnlockedBonus(u32 pos)
{
    return pos < k_ZUI_TOTAL_BONUS && sBonusOpen[pos];
}

u32 zUIQuorvaliansGetSceneBonusCount(u32 number)
{
    return number < (u32)Scene::MAX_SCENES ? scenes[number].bonusCount : 0;
}

void zUIQuorvaliansSetSceneCurrent(u32 sceneNumber)
{
    xASSERTMSG(sceneNumber < (u32)Scene::MAX_SCENES, "value < Scene::MAX_SCENES");
    if (sceneNumber >= (u32)Scene::MAX_SCENES)
    {
        return;
    }
    sSceneCurrent = sceneNumber;
}

u32 zUIQuorvaliansGetSceneCurrent()
{
    return sSceneCurrent;
}

const char* zUIQuorvaliansSceneBaseImage()
{
    return sceneBaseImage;
}

ePauseType zUIQuorvaliansGetPauseType()
{
    return sPauseType;
}

void zUIQuorvaliansSetPauseType(ePauseType type)
{
    sPauseType = type;
}

namespace
{
// The text named "<base> <scene id>", or null (and length 0) when the base
// is empty or no loaded text has that name.
const char* SceneText(const char* base, const Scene& s, u16& length)
{
    // Set before any return, so a null text always comes with length 0.
    length = 0;
    if (base[0] == '\0')
    {
        return nullptr;
    }
    // Large enough for the longest base: 255 characters, a space, a four-character id and the
    // closing zero make 261.
    char name[300];
    std::snprintf(name, sizeof(name), "%s %s", base, s.levelCode);
    u32 len = 0;
    const char* text = xTextFindString(name, &len);
    if (text != nullptr)
    {
        length = len > 0xFFFF ? u16(0xFFFF) : u16(len);
    }
    return text;
}
} // namespace

void zUIQuorvaliansSceneSetup()
{
    SCENE_STATUS_BONUS = xTextFindString("UI TXT SCENE STATUS BONUS", nullptr);
    // Only the hits start again; the total keeps its value from one scene to the next.
    sceneCheckPointHit = 0;
    for (s32 i = 1; i < numScenes; i++)
    {
        Scene& s = scenes[i];
        s.levelName = SceneText(sceneBaseName, s, s.levelNameLength);
        s.levelDescription = SceneText(sceneBaseDescription, s, s.levelDescriptionLength);
    }
}

s32 zUIQuorvaliansGetGameProgress()
{
    // Up to 80 goals plus up to 20 scenes make 100, so the sum is already a percentage and needs
    // no division. For example, 10 scenes completed with 2 goals each give 20 + 10 = 30.
    return zUIQuorvaliansGoalsCompletedInPercent() + zUIQuorvaliansScenesCompletedInPercent();
}

s32 zUIQuorvaliansGetHitCheckpoints()
{
    return (s32)sceneCheckPointHit;
}

void zUIQuorvaliansHitCheckPoint()
{
    sceneCheckPointHit++;
}

void zUIQuorvaliansSetSceneCheckPointHit(u32 hit)
{
    sceneCheckPointHit = hit;
}

u32 zUIQuorvaliansGetSceneCheckPointHit()
{
    return sceneCheckPointHit;
}

u32 zUIQuorvaliansGetSceneCheckPointTotal()
{
    return sceneCheckPointTotal;
}

u32* zUIQuorvaliansSceneCheckPointHitRef()
{
    return &sceneCheckPointHit;
}

u32* zUIQuorvaliansSceneCheckPointTotalRef()
{
    return &sceneCheckPointTotal;
}

void zUIQuorvaliansPlayedMovie(s32 movie)
{
    if (movie >= 0 && movie < k_ZUI_MOVIES)
    {
        sMoviePlayed[movie] = true;
    }
}

void zUIQuorvaliansOpenBonus(s32 bonus)
{
    const bool valid = bonus >= 0 && bonus < (s32)zUIQuorvaliansGet_TOTAL_BONUS();
    xASSERTMSG(valid, "index >= 0 && index < (S32)zUIQuorvaliansGet_TOTAL_BONUS()");
    if (!valid)
    {
        return;
    }
    // Tested before the bonus is marked open, so opening it again adds nothing; with the order
    // swapped, no opening would be counted. When "UnlockAll" has opened everything at the reset,
    // the counts stay 0 and the status tag shows nothing.
    if (!zUIQuorvaliansGetUnlockedBonus((u32)bonus) && sSceneCurrent < (u32)Scene::MAX_SCENES)
    {
        scenes[sSceneCurrent].bonusCount++;
    }
    zUIQuorvaliansSetUnlockedBonus((u32)bonus, true);
}

bool zUIQuorvaliansIsMoviePlayed(s32 movie)
{
    return movie >= 0 && movie < k_ZUI_MOVIES && sMoviePlayed[movie];
}

bool zUIQuorvaliansIsBonusOpen(s32 bonus)
{
    return bonus >= 0 && zUIQuorvaliansGetUnlockedBonus((u32)bonus);
}

void zUIQuorvaliansWarp(u32 sceneID)
{
    // A demo started from its menu plays on from the scene chosen there.
    if (globals.demoType != zDT_NONE && globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MNUS"))
    {
        IdText(sceneID, globals.sceneStart);
    }
    // The asset is reused by each warp, so it is cleared first to keep fields from an earlier one
    // out of the portal.
    std::memset(&sWarpAsset, 0, sizeof(sWarpAsset));
    sWarpAsset.base.id = xStrHash("WARP PORTAL");
    sWarpAsset.base.baseType = eBaseTypePortal;
    sWarpAsset.base.baseFlags = k_XBASE_ENABLED;
    sWarpAsset.assetCameraID = 0xBC44C2B2; // "start"
    sWarpAsset.assetMarkerID = 0xD03C41C6;
    sWarpAsset.sceneID = sceneID;
    zMusicKill();
    xTextureManager::Get()->FreeMemory();
    // The portal has to be set up from the finished asset before the switch below uses it.
    zPortalInit(&sWarpPortal, &sWarpAsset);
    zSceneSwitch(&sWarpPortal, 1, false, 0);
    if (sceneID != SCENE_ID_MNU_START)
    {
        zGameStateSwitchEvent(eEventDispatcher_SetGameState_SceneSwitch);
    }
    else
    {
        zGameStateSwitchEvent(eEventDispatcher_SetGameState_Exit);
        // Runs after the switch and the exit event, and only for the menu scene; warps to other
        // scenes keep the progress.
        zUIQuorvaliansResetGame();
    }
}

// An index of 0 is what the counter lookup returns for an unlisted scene, so it gets its own
// message instead of warping to record 0.
void zUIQuorvaliansWarpDirect(u32 sceneIndex)
{
    if (sceneIndex >= (u32)numScenes)
    {
        xFAIL("Scene Index out of bounds, max is %d", numScenes - 1);
        return;
    }
    if (sceneIndex == 0)
    {
        xFAIL("Attempted warp to non-registered Scene. Please make sure the scene is listed in the "
              "ScenePlayerMapping section of the .ini file");
        return;
    }
    zUIQuorvaliansWarp(SceneID(scenes[sceneIndex]));
}

void zUIQuorvaliansWarp(_xCounter* counter)
{
    // If execution goes on after this assertion, a null counter gives scene number 0, which
    // zUIQuorvaliansWarpDirect turns away without switching.
    xASSERTMSG(counter && counter->count != 0, "counter->count != 0");
    zUIQuorvaliansWarpDirect(zUISceneNumberFromCounter(counter));
}

s32 zUIQuorvaliansGetTotalCheckpoints()
{
    return (s32)sceneCheckPointTotal;
}

u32 zUIQuorvaliansGetCurrentSceneNumber()
{
    const u32 sceneID = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    // Tested before the table lookup, so the menu scene answers 1 without having to be listed and
    // without raising the assertion below.
    if (sceneID == xFourCC("MNUS"))
    {
        return 1;
    }
    const u32 number = zUIGetSceneNumberByID(sceneID);
    xASSERTMSG(number != 0, "Error looking up scene");
    return number;
}

Scene* zUIQuorvaliansFindCurrentScene()
{
    const u32 number = zUIQuorvaliansGetCurrentSceneNumber();
    return number != 0 ? zUIQuorvaliansGetScene(number) : nullptr;
}

bool zUIQuorvaliansSceneIsCompleted(u32 number)
{
    xASSERTMSG(number < (u32)Scene::MAX_SCENES, "level < Scene::MAX_SCENES");
    // Unlike zUIQuorvaliansGetScene, number 0 isn't redirected to record 1 here: it reads record
    // 0, which the ini set-up clears.
    return number < (u32)Scene::MAX_SCENES && (scenes[number].flags & 0x01) != 0;
}

bool zUIQuorvaliansSceneIsUnlocked(u32 number)
{
    xASSERTMSG(number < (u32)Scene::MAX_SCENES, "level < Scene::MAX_SCENES");
    return number < (u32)Scene::MAX_SCENES && (scenes[number].flags & 0x02) != 0;
}

void zUIQuorvaliansSave(xSerial*)
{
}

void zUIQuorvaliansLoad(xSerial*)
{
}
